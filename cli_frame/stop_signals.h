// One stop-signal policy for the command-line programs: SIGINT, SIGTERM and
// SIGHUP each end a program with ExitAfterSignal(n), and a file that was
// being replaced keeps its old bytes, its temporary file removed. A signal
// ignored from the start (nohup) stays ignored.
#pragma once

namespace tamberlo {

/// A stopped program that winds down by itself must not be kept alive
/// longer than this by output nobody reads or a folder that does not answer.
inline constexpr unsigned kStopGraceSeconds = 1;

/// Installs the policy. Without a wake descriptor a stop signal ends the
/// program at once. With one (an eventfd or a pipe), the first stop signal
/// is noted for StopSignal() and wakes the program through it, so that it
/// can end at a tidy point; it is ended kStopGraceSeconds later all the
/// same, and at once by a second stop signal.
void HandleStopSignals(int wake_fd = -1);

/// The stop signal that came, or 0.
int StopSignal();

/// Holds the stop signals off this thread, or lets them in again. A thread
/// started meanwhile keeps them held off, so that they reach only the
/// thread that waits for them.
void BlockStopSignals(bool block);

}  // namespace tamberlo
