// TThread: a worker thread that starts running Execute as soon as it is
// created, with a stop request that is set once and never cleared.
#pragma once

#include <atomic>
#include <thread>

namespace tamberlo {

class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread();

  /// The stop request: sets the flag and returns at once, never waits.
  void Terminate() { terminated_.store(true, std::memory_order_relaxed); }
  bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }

  /// Waits until Execute has returned (no-op when called on the thread itself or twice).
  void WaitFor();

 protected:
  TThread() = default;
  /// Starts the worker; called by the creating code once the object is fully
  /// built. Throws EThread("Thread creation error: <system text>").
  void Start();
  virtual void Execute() = 0;

 private:
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

}  // namespace tamberlo
