// BlockOutput: bytes on their way to a file descriptor, handed to the system
// in large blocks so that a long text costs few write calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamberlo {

class BlockOutput {
 public:
  /// The buffer is written out once it holds this many bytes.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  /// Sends what follows to fd, which stays the caller's to close; drops
  /// whatever was buffered for the descriptor before.
  void Attach(int fd);
  /// Appends bytes, writing out the buffer once it holds a block. 0, or the
  /// errno value of a failed write.
  int Write(std::string_view bytes);
  /// Writes out everything buffered, again after an interrupted write. 0, or
  /// the errno value of a failed write (EIO for one that wrote nothing, which
  /// would otherwise be retried for ever); what was not written stays buffered.
  int Flush();
  /// Drops whatever is buffered.
  void Discard() { buffer_.clear(); }
  bool Empty() const { return buffer_.empty(); }

 private:
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace tamberlo
