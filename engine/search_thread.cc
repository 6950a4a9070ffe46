#include "engine/search_thread.h"

#include <chrono>
#include <exception>
#include <string>
#include <utility>

namespace tamberlo {
namespace {

// A wake-up costs both threads far more than a line does, so pending lines
// wait for one until the next folder read this long after the last, which
// the eye cannot tell from at once; on a medium whose reads block longer, a
// wake-up goes before every read. Lines that may wait while a large folder
// is listed: the hand-off stays small and the owner keeps pace.
constexpr std::chrono::milliseconds kWakeInterval{5};
constexpr std::size_t kWakeBatch = 4096;

}  // namespace

std::unique_ptr<TSearchThread> TSearchThread::Create(const ScanOptions& options,
                                                     const std::string& filter_text,
                                                     ScanOwner& owner, const ScanSeams& seams) {
  std::unique_ptr<TSearchThread> job(new TSearchThread(
      options, filter_text, owner,
      seams.enumerator != nullptr ? *seams.enumerator : DirectoryEnumerator::System()));
  if (seams.stop_before_start) job->Terminate();
  // The walk keeps its levels off the stack: the usual worker's stack serves any depth.
  job->Start(0, seams.create_thread);
  return job;
}

TSearchThread::TSearchThread(const ScanOptions& options, const std::string& filter_text,
                             ScanOwner& owner, DirectoryEnumerator& enumerator)
    : FilterText(filter_text),
      Options(options),
      owner_(owner),
      lines_(options, *this),
      walker_(options, filter_text, enumerator, lines_) {}

// The worker may still be running, or returning from its last WakeUp; it
// must be gone before any member is destroyed.
TSearchThread::~TSearchThread() {
  Terminate();
  WaitFor();
}

// Threads start at normal priority here, so there is no priority to set.
void TSearchThread::Execute() {
  try {
    walker_.Run([this] { return Terminated(); });
  } catch (...) {
    // The walk has run the finishing steps under way as the error passed
    // out; the error itself is dropped, and the scan ends like any other.
  }
  Outcome.end =
      walker_.Interrupted() ? ScanOutcome::End::kInterrupted : ScanOutcome::End::kFinished;
  Outcome.unreadable_folders = walker_.Unreadable();
  if (hand_off_.PutEnd() || wake_due_) owner_.WakeUp(*this);
}

void TSearchThread::Line(std::string line, LineKind kind) { Queue({std::move(line), kind}); }

void TSearchThread::Unreadable(const std::string& path, int error) {
  Queue({path, LineKind::kFile, error});
}

void TSearchThread::Queue(ScanItem item) {
  if (hand_off_.Put(std::move(item))) {
    wake_due_ = true;
    lines_since_due_ = 0;
  }
  if (wake_due_ && ++lines_since_due_ >= kWakeBatch) Wake();
}

void TSearchThread::BeforeFolderRead() {
  if (wake_due_ && std::chrono::steady_clock::now() - last_wake_ >= kWakeInterval) Wake();
}

void TSearchThread::Wake() {
  wake_due_ = false;
  last_wake_ = std::chrono::steady_clock::now();
  owner_.WakeUp(*this);
}

bool TSearchThread::Drain() {
  if (ended_ || abandoned_) return false;
  bool ended = false;
  hand_off_.TakeAll(drained_, ended);
  if (!ended) {
    Apply();
    return false;
  }
  // Nothing will wake the owner again: whatever fails from here on, the
  // end-of-scan step must run and the job must go.
  std::exception_ptr error;
  try {
    Apply();
  } catch (...) {
    error = std::current_exception();
  }
  WaitFor();
  ended_ = true;
  try {
    owner_.ScanEnded(Outcome);
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  if (error) std::rethrow_exception(error);
  return true;
}

void TSearchThread::Apply() {
  for (const ScanItem& item : drained_) {
    if (item.read_error != 0)
      owner_.FolderUnreadable(item.text, item.read_error);
    else
      owner_.AddLine(item.text, item.kind);
  }
}

void TSearchThread::Abandon() {
  Terminate();
  WaitFor();
  abandoned_ = true;
}

bool DrainScan(std::unique_ptr<TSearchThread>& job) {
  if (!job) return false;
  const struct ReleaseOnceEnded {
    std::unique_ptr<TSearchThread>& job;
    ~ReleaseOnceEnded() {
      if (job && job->Ended()) job.reset();
    }
  } release{job};
  return job->Drain();
}

}  // namespace tamberlo
