// Fingerprints: every file's bytes read once, in the order they lie on the
// medium, and digested (SHA-256 by default, as sha256sum prints it). The
// reading runs on a thread of its own, so that a read that never comes back
// (a scratched disc makes a drive retry for minutes) never holds the caller:
// a stop takes effect within a second, the hung read left behind on that
// thread, which owns everything it touches.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "disc_image/disc_image.h"
#include "fingerprint/digest.h"
#include "platform/core/result.h"

namespace tamberlo {

struct FileDigest {
  enum class State : std::uint8_t {
    /// The reading stopped before this file was read whole.
    kNotRead,
    kRead,
    /// A read failed (or the file cannot be opened): failed_at and error say
    /// where and why.
    kUnreadable,
  };
  /// As given, or for an image its names below the root joined by "/".
  std::string path;
  State state = State::kNotRead;
  /// The bytes read (kRead), or the size the file system gave it.
  std::uint64_t size = 0;
  Digest digest;
  /// The byte of the file at which its first read failed, to the sector.
  std::uint64_t failed_at = 0;
  int error = 0;
};

struct FingerprintProgress {
  std::uint64_t bytes_done = 0;
  /// 0 until the files' sizes are known.
  std::uint64_t bytes_total = 0;
  std::size_t files_done = 0;
  std::size_t files_total = 0;
  /// Since the reading began.
  double bytes_per_second = 0;
  /// Negative while there is no rate to tell it from.
  double seconds_left = -1;
};

/// "1.2 GB of 2.0 GB, 10234 of 20000 files, 345 MB/s, 0:03 left": a
/// terminal's progress line.
std::string ProgressLine(const FingerprintProgress& progress);

struct FingerprintOptions {
  DigestKind kind = DigestKind::kSha256;
  /// Set from any thread to stop; the call then returns within a second.
  const std::atomic<bool>* stop = nullptr;
  /// Called on the caller's thread, every progress_every and once at the end.
  std::function<void(const FingerprintProgress&)> progress;
  std::chrono::milliseconds progress_every{250};
};

struct FingerprintOutcome {
  /// One a file, in the order given (for an image, the order it lists them).
  std::vector<FileDigest> files;
  /// A stop was asked before every file was read.
  bool stopped = false;
  /// A read had not come back when the stop was asked; it was left behind.
  bool read_abandoned = false;
  /// Reads that went back to an earlier place on the medium, where that is
  /// known (an image's sectors, a file system's blocks).
  std::uint64_t backward_seeks = 0;
};

/// Reads the files at paths (regular files of a mounted folder tree, given in
/// walk order), in the order of their blocks on the device where the file
/// system tells it, else in walk order.
FingerprintOutcome FingerprintFiles(std::vector<std::string> paths, const FingerprintOptions& options);

/// Reads every regular file of the disc image at path by its first sector,
/// through the image's bounded readers. Fails when the image cannot be
/// opened (unless stopped first).
Result<FingerprintOutcome, DiscImageError> FingerprintImage(const std::string& path,
                                                            const FingerprintOptions& options);

}  // namespace tamberlo
