// Waiting for a window's scan job: the start button first checks the start
// path on a worker, and the job exists only once that check has answered.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "ui/main_form.h"

namespace tamberlo {

/// Runs the event loop, without sleeping, until the window's scan job
/// exists; false when the start ended without one.
inline bool WaitForScanJob(const TMainForm& form) {
  QDeadlineTimer deadline(60000);
  while (!form.SearchThread && form.Scanning() && !deadline.hasExpired())
    QCoreApplication::processEvents();
  return form.SearchThread != nullptr;
}

}  // namespace tamberlo
