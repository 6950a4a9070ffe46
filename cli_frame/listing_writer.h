// ListingWriter: the Listing's whole text written to a file descriptor as it
// grows, every line followed by CR LF, in large blocks.
#pragma once

#include <string_view>

#include "platform/core/block_output.h"

namespace tamberlo {

class ListingWriter {
 public:
  explicit ListingWriter(int fd);

  void AddLine(std::string_view line);
  /// Writes whatever is buffered.
  void Flush();
  /// True while lines wait in the buffer.
  bool Pending() const { return !output_.Empty(); }
  /// The errno value of the first failed write, or 0. Output stops after it.
  int Error() const { return error_; }

 private:
  BlockOutput output_;
  int error_ = 0;
};

}  // namespace tamberlo
