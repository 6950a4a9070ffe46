/*
 * Lays covers out in Qt's thread pool, one at a time, and reports each on the thread that owns the
 * job. Request either starts a layout or parks the request in pending_; Finished starts the parked
 * one and then delivers the result just made.
 */
#include "cover_window/cover_layout_job.h"

#include <QtConcurrent/QtConcurrentRun>

#include "cover/cover_pdf.h"

namespace tamberlo {

CoverLayoutJob::CoverLayoutJob(std::function<void(const CoverResult&)> done, QObject* parent)
    : QObject(parent), done_(std::move(done)) {
  connect(&watcher_, &QFutureWatcher<CoverResult>::finished, this, &CoverLayoutJob::Finished);
}

CoverLayoutJob::~CoverLayoutJob() { watcher_.disconnect(this); }

CoverResult CoverLayoutJob::LayOut(const CoverRequest& request) {
  return {request, std::make_shared<const cover::CoverLayout>(cover::MeasuredLayout(
                       *request.lines, request.title, request.cover_case, request.paper,
                       request.kinds_known, request.number))};
}

void CoverLayoutJob::Request(CoverRequest request) {
  // Overwrites any request already waiting: if 6 and 7 arrive while 5 runs, 6 is never laid out.
  if (running_)
    pending_ = std::move(request);
  else
    Start(std::move(request));
}

// The task owns its copy of the request; the lines are shared, never changed,
// so the window may go away while it runs.
void CoverLayoutJob::Start(CoverRequest request) {
  running_ = true;
  watcher_.setFuture(QtConcurrent::run([request = std::move(request)] { return LayOut(request); }));
}

void CoverLayoutJob::Finished() {
  running_ = false;
  // Copied out before Start, which gives the watcher a new future. Starting before done_ also
  // means that a Request made from within done_ sees the right running_.
  const CoverResult result = watcher_.result();
  if (pending_) {
    CoverRequest next = std::move(*pending_);
    pending_.reset();
    Start(std::move(next));
  }
  done_(result);
}

}  // namespace tamberlo
