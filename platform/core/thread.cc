#include "platform/core/thread.h"

#include <cstring>
#include <string>

#include "platform/core/exceptions.h"

namespace tamberlo {
namespace {

// More than the smallest default stacks give, for work that nests deeply
// under a sanitizer.
constexpr std::size_t kStackSize = 16u << 20;

}  // namespace

TThread::~TThread() { WaitFor(); }

void TThread::Start(std::size_t stack_size, const ThreadCreator& create) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_size != 0 ? stack_size : kStackSize);
  const int error = create ? create(&thread_, &attr, &TThread::Run, this)
                           : pthread_create(&thread_, &attr, &TThread::Run, this);
  pthread_attr_destroy(&attr);
  if (error != 0) throw EThread(std::string("Thread creation error: ") + std::strerror(error));
  joinable_ = true;
}

void TThread::WaitFor() {
  if (!joinable_ || pthread_equal(thread_, pthread_self())) return;
  pthread_join(thread_, nullptr);
  joinable_ = false;
}

bool TThread::WaitFor(std::chrono::milliseconds timeout) {
  if (!joinable_) return true;
  std::unique_lock lock(ended_mutex_);
  return ended_cv_.wait_for(lock, timeout, [this] { return ended_; });
}

void* TThread::Run(void* self) {
  auto* thread = static_cast<TThread*>(self);
  thread->Execute();
  // Under the lock: a waiter that sees the flag may go on to join, and the
  // join cannot end before this thread has let go of the lock.
  std::lock_guard lock(thread->ended_mutex_);
  thread->ended_ = true;
  thread->ended_cv_.notify_all();
  return nullptr;
}

}  // namespace tamberlo
