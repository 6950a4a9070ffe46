// TThread: a worker thread that starts running Execute as soon as it is
// created, with a stop request that is set once and never cleared.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace tamberlo {

/// Creates a system thread as pthread_create does: 0, or the errno value of
/// the refusal. Empty stands for pthread_create; a test hands in one that refuses.
using ThreadCreator = std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>;

class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  /// Waits for the worker if it still runs: Execute must have ended before
  /// the object's memory goes.
  virtual ~TThread();

  /// The stop request: sets the flag and returns at once, never waits.
  void Terminate() { terminated_.store(true, std::memory_order_relaxed); }
  bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }

  /// Waits until Execute has returned (no-op when called on the thread itself,
  /// twice, or before the thread was started).
  void WaitFor();
  /// Waits at most timeout for Execute to return: true once it has (or when
  /// the thread was never started), false while it still runs. The thread
  /// is still joined later, by WaitFor() or the destructor.
  bool WaitFor(std::chrono::milliseconds timeout);

 protected:
  TThread() = default;
  /// Starts the worker; called by the creating code once the object is fully
  /// built, with a stack of stack_size bytes (0: the usual size), through
  /// create. Throws EThread("Thread creation error: <system text>").
  void Start(std::size_t stack_size = 0, const ThreadCreator& create = {});
  virtual void Execute() = 0;

 private:
  static void* Run(void* self);

  std::atomic<bool> terminated_{false};
  pthread_t thread_{};
  /// Set by Start on the creating thread; cleared once WaitFor has joined.
  bool joinable_ = false;
  /// Set by the worker once Execute has returned; guarded by ended_mutex_.
  bool ended_ = false;
  std::mutex ended_mutex_;
  std::condition_variable ended_cv_;
};

}  // namespace tamberlo
