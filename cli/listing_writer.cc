/*
 * Gathers lines in a buffer and writes it out once it holds a block; the caller must end with
 * Flush, or the last lines stay unwritten.
 */
#include "cli/listing_writer.h"

#include <unistd.h>

#include <cerrno>

namespace tamberlo {
namespace {

// Large enough that writing costs little next to reading the folders.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

ListingWriter::ListingWriter(int fd) : fd_(fd) { buffer_.reserve(2 * kBlockSize); }

void ListingWriter::AddLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kBlockSize) Flush();
}

void ListingWriter::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < buffer_.size()) {
    // A write may take only part of the buffer; the loop goes on from done.
    const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      error_ = errno;
    }
  }
  // Emptied after a failure too, so later lines cannot pile up.
  buffer_.clear();
}

}  // namespace tamberlo
