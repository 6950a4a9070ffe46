// ReplacingFile: output that appears whole or not at all. The bytes go to a
// temporary file beside the target, which takes the target's name only once
// everything is written, so a failed or killed run leaves the old file as it
// was. Every file the programs write goes through it.
#pragma once

#include <sys/types.h>

#include <string>

namespace tamberlo {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  /// Removes the temporary file unless Commit succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  /// Opens path to write: 0, or the errno value of the failure.
  /// - A regular file, existing or not, is written as a temporary file in
  ///   the target's folder; an existing one must be writable (it is opened
  ///   to prove it) and the new file keeps its mode, owner and group.
  /// - Symbolic links are followed, dangling ones too: the file they lead
  ///   to is written, the links stay.
  /// - Anything else (a device, a pipe) takes the bytes as they come. It is
  ///   opened without waiting: a pipe that nobody reads is ENXIO at once.
  int Open(const std::string& path);
  int Descriptor() const { return fd_; }
  /// Writing into the target itself: nothing to rename.
  bool Direct() const { return temporary_.empty(); }
  /// Makes the bytes durable, closes the file and gives it the target's
  /// name: 0, or the errno value of the failure (the old file then stays).
  int Commit();
  /// Closes and removes the temporary file, leaving the target as it was.
  void Discard();

  /// Removes the temporary file being written, if any, from a stop
  /// signal's handler: async-signal-safe, and the object is left alone.
  static void RemoveTemporaryForSignal();

 private:
  std::string target_;     ///< the file that is replaced, links resolved
  std::string temporary_;  ///< empty when writing to the target itself
  int fd_ = -1;
  /// The temporary file is the one a stop signal removes.
  bool for_signals_ = false;
};

}  // namespace tamberlo
