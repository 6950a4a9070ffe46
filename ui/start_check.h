// The check that tells a disc image from a folder before a scan starts. It
// asks the file system about the field's path, which on a mount that no
// longer answers blocks for as long as the mount hangs, so it runs on a
// worker of its own that nobody ever waits for.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "disc_image/disc_image_enumerator.h"

namespace tamberlo {

/// What the check found out about a start path.
struct StartCheckResult {
  /// The disc image the path names, opened for the scan; null for a folder.
  std::unique_ptr<DiscImageEnumerator> image;
  /// Why the path names a file that cannot be read as an image, in Russian;
  /// empty when the scan can start.
  std::string error;
};

/// Runs on the check's worker.
using StartChecker = std::function<StartCheckResult(const std::string& path)>;

/// The real check: a regular file (after links) is opened as a disc image,
/// anything else is left to the scan as a folder.
StartCheckResult CheckStartPath(const std::string& path);

/// One check under way. Its answer comes to the receiver's thread by a
/// queued call, unless the check was cancelled or the receiver has gone.
class PendingStartCheck {
 public:
  using Answered = std::function<void(StartCheckResult result)>;

  /// Starts checking path on a new worker thread. Throws EThread when no
  /// thread can be started.
  static std::shared_ptr<PendingStartCheck> Ask(QObject& receiver, StartChecker checker,
                                                std::string path, Answered answered);

  /// Receiver's thread: the answer never comes. The worker may still be in
  /// the checker; it drops its result when it returns.
  void Cancel();

  explicit PendingStartCheck(QObject& receiver) : receiver_(&receiver) {}

 private:
  /// Worker: queues the answer to the receiver, if it still waits for one.
  static void Deliver(const std::shared_ptr<PendingStartCheck>& pending, StartCheckResult result,
                      Answered answered);

  std::mutex mutex_;
  /// Cleared by Cancel; guarded by mutex_, so the receiver cannot go while
  /// the worker queues the answer to it.
  QObject* receiver_;
  /// Receiver's thread only: set by Cancel, read by the queued answer.
  bool cancelled_ = false;
};

}  // namespace tamberlo
