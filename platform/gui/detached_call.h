// A call that may block for good (a file on a mount that no longer answers,
// a FIFO nobody writes to) made on a worker thread of its own that nobody
// ever waits for. Its result comes back to the receiver's thread by a queued
// call, unless it was cancelled or the receiver has gone by then.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/exceptions.h"

namespace tamberlo {

template <typename Result>
class DetachedCall {
 public:
  using Work = std::function<Result()>;
  using Answered = std::function<void(Result result)>;

  /// Starts work on a new thread. Throws EThread when none can be started.
  static std::shared_ptr<DetachedCall> Start(QObject& receiver, Work work, Answered answered) {
    auto call = std::make_shared<DetachedCall>(receiver);
    Run(call, std::move(work), std::move(answered));
    return call;
  }

  /// Hands an interim result to the receiver's thread from inside work.
  using Post = std::function<void(Result interim)>;
  using WorkWithInterim = std::function<Result(const Post& post)>;

  /// As Start, and work may post interim results before its last: each
  /// reaches interim on the receiver's thread, in the order posted and
  /// before the last, unless cancelled by then.
  static std::shared_ptr<DetachedCall> Start(QObject& receiver, WorkWithInterim work, Answered interim,
                                             Answered answered) {
    auto call = std::make_shared<DetachedCall>(receiver);
    Work whole = [call, work = std::move(work), interim = std::move(interim)] {
      return work([&call, &interim](Result result) { Deliver(call, std::move(result), interim); });
    };
    Run(call, std::move(whole), std::move(answered));
    return call;
  }

  /// Receiver's thread: the answer never comes. The worker may still be in
  /// the call; it drops its result when it returns.
  void Cancel() {
    const std::lock_guard lock(mutex_);
    receiver_ = nullptr;
    cancelled_ = true;
  }

  explicit DetachedCall(QObject& receiver) : receiver_(&receiver) {}

 private:
  static void Run(const std::shared_ptr<DetachedCall>& call, Work work, Answered answered) {
    try {
      std::thread([call, work = std::move(work), answered = std::move(answered)]() mutable {
        Deliver(call, work(), answered);
      }).detach();
    } catch (const std::system_error& error) {
      throw EThread(std::string("Thread creation error: ") + std::strerror(error.code().value()));
    }
  }

  static void Deliver(const std::shared_ptr<DetachedCall>& call, Result result, Answered answered) {
    // Shared, as the queued call's function is copied; whoever drops the
    // last copy frees a result nobody took.
    auto shared = std::make_shared<Result>(std::move(result));
    const std::lock_guard lock(call->mutex_);
    if (!call->receiver_) return;
    QMetaObject::invokeMethod(
        call->receiver_,
        [call, shared, answered = std::move(answered)] {
          if (!call->cancelled_) answered(std::move(*shared));
        },
        Qt::QueuedConnection);
  }

  std::mutex mutex_;
  /// Cleared by Cancel; guarded by mutex_, so the receiver cannot go while
  /// the worker queues the answer to it.
  QObject* receiver_;
  /// Receiver's thread only: set by Cancel, read by the queued answer.
  bool cancelled_ = false;
};

}  // namespace tamberlo
