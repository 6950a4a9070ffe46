/*
 * Gathers small appends in one string and passes them to write in order, picking up after a short
 * write where it stopped.
 */
#include "platform/core/block_output.h"

#include <unistd.h>

#include <cerrno>

namespace tamberlo {

void BlockOutput::Attach(int fd) {
  fd_ = fd;
  buffer_.clear();
  // A block and one more line fit without growing.
  buffer_.reserve(2 * kBlockSize);
}

int BlockOutput::Write(std::string_view bytes) {
  buffer_.append(bytes);
  return buffer_.size() >= kBlockSize ? Flush() : 0;
}

int BlockOutput::Flush() {
  std::size_t done = 0;
  int error = 0;
  while (done < buffer_.size()) {
    const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (written == 0) {
      error = EIO;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  // Runs after a failure too: with 100 bytes buffered and 60 written before the error, the last 40
  // move to the front for the next Flush.
  buffer_.erase(0, done);
  return error;
}

}  // namespace tamberlo
