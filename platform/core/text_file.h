// TTextFile: the runtime's text-file output over POSIX files, written through
// a ReplacingFile: the old file is replaced only by a whole new one. Every
// operation returns its errno value (0 for success) instead of throwing, so
// the caller decides when an error stops it; RaiseInOutError turns a failure
// into the runtime's EInOutError, with the runtime's code and message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/block_output.h"
#include "platform/core/replacing_file.h"

namespace tamberlo {

/// How the runtime words a failed file operation: its error code and its
/// English message; Code 0 and an empty message stand for no failure.
struct InOutFailure {
  int Code = 0;
  std::string Message;
};

/// Translates a system errno into the runtime's code and message: ENOENT is
/// 2 "File not found", the bad-name errors 3 "Invalid filename", the
/// descriptor limits 4 "Too many open files", the permission errors 5 "File
/// access denied", the full-disk errors 101 "Disk full"; any other errno N
/// keeps N as its code with "I/O error N". 0 gives no failure.
InOutFailure InOutFailureFromErrno(int error);

/// Throws EInOutError with the runtime's code and message for error
/// (InOutFailureFromErrno) unless it is 0.
void RaiseInOutError(int error);

class TTextFile {
 public:
  TTextFile() = default;
  /// Drops a file still open: the old file stays as it was.
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  /// Opens path for writing; the file is created, or replaced, by Close.
  [[nodiscard]] int Rewrite(const std::string& path);
  /// Appends bytes unchanged; they may stay in the buffer until a later
  /// Write or Close, which then reports an error of writing them out.
  [[nodiscard]] int Write(std::string_view bytes);
  /// Writes out the buffer, then puts the new file in the old one's place.
  /// On a failure the file is closed, nothing is replaced, and the first
  /// error is the result.
  [[nodiscard]] int Close();

  bool IsOpen() const { return file_.Descriptor() >= 0; }

  /// Size of the write buffer in bytes.
  static constexpr std::size_t kBufferSize = BlockOutput::kBlockSize;

 private:
  ReplacingFile file_;
  /// Bytes written by Write and not yet handed to the system; only non-empty while open.
  BlockOutput output_;
};

}  // namespace tamberlo
