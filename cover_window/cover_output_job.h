// CoverOutputJob: a cover saved or printed on a worker of Qt's pool, so the
// window keeps answering through a long listing. The worker tells how far it
// got and may be called off until it hands its output over; whoever lets go
// of it hears nothing more, and nobody waits for it (the application's end
// waits for the pool, and a called-off worker stops within a sheet).
#pragma once

#include <QObject>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tamberlo {

/// How far a job has got: sheets drawn of sheets (0 of 0 while there is
/// nothing to count), and whether calling it off still stops it.
struct OutputStep {
  std::size_t done = 0;
  std::size_t total = 0;
  bool stoppable = true;
};

/// What the worker sees of its job.
class OutputControl {
 public:
  virtual ~OutputControl() = default;
  /// The job was called off: the worker stops as soon as it can.
  virtual bool Stopped() const = 0;
  virtual void Report(const OutputStep& step) = 0;
  /// From here on the job cannot be called off (its output is being handed
  /// over); false when it was called off first.
  virtual bool Commit() = 0;
};

class CoverOutputJob : public std::enable_shared_from_this<CoverOutputJob> {
 public:
  /// The worker's work: empty when done or stopped, else why it failed.
  using Work = std::function<std::string(OutputControl& control)>;

  /// Runs work in the pool. progress and finished run on receiver's thread,
  /// never once the job is let go of or receiver has gone.
  static std::shared_ptr<CoverOutputJob> Start(QObject& receiver, Work work,
                                               std::function<void(const OutputStep&)> progress,
                                               std::function<void(const std::string&)> finished);

  /// Receiver's thread: calls the job off unless it has committed; then
  /// nothing more is heard of it. False when it had committed and goes on.
  bool Stop();
  /// Receiver's thread: calls the job off if it still can and, either way,
  /// hears nothing more of it.
  void LetGo();

  explicit CoverOutputJob(QObject& receiver) : receiver_(&receiver) {}

 private:
  class Control;
  enum State { kRunning, kStopped, kCommitted };
  /// Queues call to the receiver unless the job was let go of.
  void Post(std::function<void()> call);
  void Silence();

  std::mutex mutex_;
  /// Cleared when let go of; guarded by mutex_, so the receiver cannot go
  /// while the worker queues a call to it.
  QObject* receiver_;
  std::atomic<int> state_{kRunning};
  /// Receiver's thread only: set when let go of, read by the queued calls.
  bool silent_ = false;
};

}  // namespace tamberlo
