#include "cli_frame/listing_writer.h"

#include "platform/core/listing_format.h"

namespace tamberlo {

ListingWriter::ListingWriter(int fd) { output_.Attach(fd); }

void ListingWriter::AddLine(std::string_view line) {
  if (error_ == 0) error_ = output_.Write(line);
  if (error_ == 0) error_ = output_.Write(kListingLineEnd);
}

void ListingWriter::Flush() {
  if (error_ == 0) error_ = output_.Flush();
  // Nothing more goes out after a failure, so nothing need stay buffered.
  if (error_ != 0) output_.Discard();
}

}  // namespace tamberlo
