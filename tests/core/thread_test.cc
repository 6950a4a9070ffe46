#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/exceptions.h"
#include "tests/core/refused_threads.h"

namespace tamberlo {
namespace {

/// Runs until it sees the stop request, then records that it did.
class StopWatcher : public TThread {
 public:
  static StopWatcher* Create(const ThreadCreator& create = {}) {
    auto* thread = new StopWatcher();
    try {
      thread->Start(0, create);
    } catch (...) {
      delete thread;
      throw;
    }
    return thread;
  }
  bool saw_stop = false;

 protected:
  void Execute() override {
    while (!Terminated()) std::this_thread::yield();
    saw_stop = true;
  }
};

TEST(ThreadTest, StopRequestReachesTheWorkerAndStaysSet) {
  StopWatcher* thread = StopWatcher::Create();
  EXPECT_FALSE(thread->Terminated());
  thread->Terminate();
  thread->Terminate();
  thread->WaitFor();
  thread->WaitFor();
  EXPECT_TRUE(thread->saw_stop);
  EXPECT_TRUE(thread->Terminated());
  delete thread;
}

// A worker held in Execute: the timed wait gives up when its time is over,
// and answers as soon as the worker is done.
TEST(ThreadTest, TimedWaitReturnsWhenTheWorkerEndsOrTheTimeIsOver) {
  StopWatcher* thread = StopWatcher::Create();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread->WaitFor(std::chrono::milliseconds(100)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  thread->Terminate();
  EXPECT_TRUE(thread->WaitFor(std::chrono::seconds(60)));
  EXPECT_TRUE(thread->saw_stop);
  EXPECT_TRUE(thread->WaitFor(std::chrono::milliseconds(0)));
  delete thread;
}

TEST(RefusedThreadTest, RaisesWithTheSystemText) {
  const int refusal = EAGAIN;
  try {
    delete StopWatcher::Create(RefuseThreadsWhile(refusal));
    ADD_FAILURE() << "no error raised";
  } catch (const EThread& error) {
    EXPECT_EQ(error.Message(), std::string("Thread creation error: ") + std::strerror(EAGAIN));
  }
}

}  // namespace
}  // namespace tamberlo
