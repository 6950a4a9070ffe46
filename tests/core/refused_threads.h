// A thread creator that refuses as the system does when it is out of
// threads, for the paths that must cope with no worker.
#pragma once

#include <pthread.h>

#include "platform/core/thread.h"

namespace tamberlo {

/// Creates threads as the system does while refusal is 0, and refuses with
/// its errno value otherwise; refusal is read at each creation, so a test
/// can let threads through again.
inline ThreadCreator RefuseThreadsWhile(const int& refusal) {
  return [&refusal](pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg) {
    return refusal != 0 ? refusal : pthread_create(thread, attr, run, arg);
  };
}

}  // namespace tamberlo
