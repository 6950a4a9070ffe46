#include "platform/core/thread.h"

#include <cstring>
#include <string>

#include "platform/core/exceptions.h"

namespace tamberlo {
namespace {

std::atomic<int> creation_failure{0};

// The walk recurses once per folder level; a deep tree under a sanitizer
// needs more than the smallest default stacks give.
constexpr std::size_t kStackSize = 16u << 20;

}  // namespace

TThread::~TThread() { WaitFor(); }

void TThread::FailThreadCreationForTesting(int error) { creation_failure.store(error); }

void TThread::Start() {
  int error = creation_failure.load();
  if (error == 0) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStackSize);
    error = pthread_create(&thread_, &attr, &TThread::Run, this);
    pthread_attr_destroy(&attr);
  }
  if (error != 0) throw EThread(std::string("Thread creation error: ") + std::strerror(error));
  joinable_ = true;
}

void TThread::WaitFor() {
  if (!joinable_ || pthread_equal(thread_, pthread_self())) return;
  pthread_join(thread_, nullptr);
  joinable_ = false;
}

void* TThread::Run(void* self) {
  static_cast<TThread*>(self)->Execute();
  return nullptr;
}

}  // namespace tamberlo
