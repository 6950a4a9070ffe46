// ListingWriter: the Listing's whole text written to a file descriptor as it
// grows, every line followed by CR LF, in large blocks.
#pragma once

#include <string>
#include <string_view>

namespace tamberlo {

class ListingWriter {
 public:
  explicit ListingWriter(int fd);

  void AddLine(std::string_view line);
  /// Writes whatever is buffered.
  void Flush();
  /// The errno value of the first failed write, or 0. Output stops after it.
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace tamberlo
