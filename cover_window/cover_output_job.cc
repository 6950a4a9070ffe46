#include "cover_window/cover_output_job.h"

#include <QMetaObject>
#include <QThreadPool>

namespace tamberlo {

class CoverOutputJob::Control : public OutputControl {
 public:
  Control(std::shared_ptr<CoverOutputJob> job, std::function<void(const OutputStep&)> progress)
      : job_(std::move(job)), progress_(std::move(progress)) {}

  bool Stopped() const override { return job_->state_ == kStopped; }

  bool Commit() override {
    int running = kRunning;
    return job_->state_.compare_exchange_strong(running, kCommitted);
  }

  // A step is told only when it shows: the bar has a few hundred pixels, a
  // listing may have thousands of sheets.
  void Report(const OutputStep& step) override {
    const std::size_t permille = step.total == 0 ? 0 : step.done * 1000 / step.total;
    if (told_any_ && permille == told_permille_ && step.total == told_.total &&
        step.stoppable == told_.stoppable)
      return;
    told_ = step;
    told_any_ = true;
    told_permille_ = permille;
    job_->Post([progress = progress_, step] { progress(step); });
  }

 private:
  std::shared_ptr<CoverOutputJob> job_;
  std::function<void(const OutputStep&)> progress_;
  OutputStep told_;  ///< the last step told, when told_any_
  bool told_any_ = false;
  std::size_t told_permille_ = 0;  ///< how far told_ was, in thousandths
};

std::shared_ptr<CoverOutputJob> CoverOutputJob::Start(
    QObject& receiver, Work work, std::function<void(const OutputStep&)> progress,
    std::function<void(const std::string&)> finished) {
  auto job = std::make_shared<CoverOutputJob>(receiver);
  QThreadPool::globalInstance()->start([job, work = std::move(work), progress = std::move(progress),
                                        finished = std::move(finished)] {
    Control control(job, progress);
    std::string error = work(control);
    job->Post([finished, error = std::move(error)] { finished(error); });
  });
  return job;
}

bool CoverOutputJob::Stop() {
  int running = kRunning;
  if (!state_.compare_exchange_strong(running, kStopped) && running == kCommitted) return false;
  Silence();
  return true;
}

void CoverOutputJob::LetGo() {
  int running = kRunning;
  state_.compare_exchange_strong(running, kStopped);
  Silence();
}

void CoverOutputJob::Silence() {
  const std::lock_guard lock(mutex_);
  receiver_ = nullptr;
  silent_ = true;
}

void CoverOutputJob::Post(std::function<void()> call) {
  const std::lock_guard lock(mutex_);
  if (!receiver_) return;
  // The job rides along, so that a call queued before it was let go of
  // stays silent.
  QMetaObject::invokeMethod(
      receiver_,
      [self = shared_from_this(), call = std::move(call)] {
        if (!self->silent_) call();
      },
      Qt::QueuedConnection);
}

}  // namespace tamberlo
