#include "cli_frame/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "cli_frame/program_frame.h"
#include "platform/core/replacing_file.h"

namespace tamberlo {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Atomics, not volatile: the handler may run on one thread and the program
// read the signal on another. Lock-free atomics are safe in a handler.
std::atomic<int> stop_signal{0};
std::atomic<int> wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

[[noreturn]] void Stop(int signal) {
  ReplacingFile::RemoveTemporaryForSignal();
  _exit(ExitAfterSignal(signal));
}

void OnStopSignal(int signal) {
  if (wake_fd < 0 || stop_signal != 0) Stop(signal);
  const int saved = errno;
  stop_signal = signal;
  const std::uint64_t one = 1;
  // A full counter or pipe already means "wake up".
  [[maybe_unused]] const ssize_t n = write(wake_fd.load(), &one, sizeof one);
  alarm(kStopGraceSeconds);
  errno = saved;
}

void OnStopGraceOver(int) { Stop(stop_signal); }

}  // namespace

void HandleStopSignals(int wake) {
  wake_fd = wake;
  struct sigaction action {};
  // No SA_RESTART: a write blocked on a full pipe returns, so that the
  // handler runs at once (a runtime that defers handlers to the end of a
  // system call, as ThreadSanitizer's does, would wait with the write).
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnStopSignal;
  for (const int signal : kStopSignals) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  action.sa_handler = OnStopGraceOver;
  sigaction(SIGALRM, &action, nullptr);
}

int StopSignal() { return stop_signal; }

void BlockStopSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

}  // namespace tamberlo
