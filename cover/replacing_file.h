// ReplacingFile: output that appears whole or not at all. The bytes go to a
// temporary file beside the target, which takes the target's name only once
// everything is written, so a failed run leaves no partial file behind.
#pragma once

#include <string>

namespace tamberlo::cover {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path);
  /// Removes the temporary file unless Commit succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  /// Opens the file to write; false with error set when it cannot be made.
  bool Open(std::string& error);
  int Descriptor() const { return fd_; }
  /// Closes the file and gives it the target's name.
  bool Commit(std::string& error);

 private:
  std::string path_;
  std::string target_;     ///< path_ with symbolic links resolved
  std::string temporary_;  ///< empty when writing to the target itself
  int fd_ = -1;
};

}  // namespace tamberlo::cover
