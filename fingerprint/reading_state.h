// ReadingState: what the reading thread shares with its caller. The thread
// holds it as long as it runs, so that a thread left behind in a read that
// never returns frees nothing the caller uses, and the caller frees nothing
// it uses. Once the caller has taken the outcome and left, the thread's
// findings are dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "fingerprint/fingerprint.h"

namespace tamberlo {

class ReadingState {
 public:
  /// Polled by the thread between reads: end as soon as it can.
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> bytes_done{0};
  std::atomic<std::uint64_t> bytes_total{0};
  std::atomic<std::size_t> files_done{0};
  std::atomic<std::size_t> files_total{0};

  /// These keep their findings unless the caller has left.
  void SetFiles(std::vector<FileDigest> files);
  void Publish(std::size_t index, FileDigest digest);
  void SetBackwardSeeks(std::uint64_t seeks);
  void SetImageError(DiscImageError error);
  /// Every file was gone through.
  void MarkComplete();

 private:
  friend struct ReadingRun;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
  bool abandoned_ = false;
  bool complete_ = false;
  FingerprintOutcome outcome_;
  std::optional<DiscImageError> image_error_;
};

/// Runs job on a thread of its own, holding state, and waits for it on the
/// caller's thread: reports progress, passes options.stop on, and returns
/// within a second of a stop, leaving a job that does not end behind.
/// image_error is set when the job said the image cannot be opened.
FingerprintOutcome RunReading(std::shared_ptr<ReadingState> state,
                              std::function<void(ReadingState&)> job,
                              const FingerprintOptions& options,
                              std::optional<DiscImageError>* image_error = nullptr);

}  // namespace tamberlo
