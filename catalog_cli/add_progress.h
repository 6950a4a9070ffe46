// AddProgress: add's progress on a terminal (entries so far, the folder being
// read), since reading an optical disc takes minutes. Silent when the
// descriptor is no terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tamberlo {

class AddProgress {
 public:
  explicit AddProgress(int fd);
  /// Redraws the line at most a few times a second.
  void Show(std::int64_t entries, const std::string& folder);
  /// Clears the line, before a message or the result.
  void Clear();

 private:
  int fd_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace tamberlo
