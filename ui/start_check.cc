#include "ui/start_check.h"

#include <QMetaObject>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "disc_image/disc_image.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_failure_reason.h"

namespace tamberlo {

namespace {

std::string ReasonInRussian(const DiscImageError& error) {
  switch (error.kind) {
    case DiscImageError::Kind::kCannotOpen: return FileFailureReason(error.code, false);
    case DiscImageError::Kind::kNotAnImage: return "файл не является образом ISO 9660 или UDF";
    case DiscImageError::Kind::kUnreadable: return "том UDF не читается";
    case DiscImageError::Kind::kNone: break;
  }
  return "";
}

}  // namespace

// Only the image's descriptors are read here; its folders are read by the
// scan's worker.
StartCheckResult CheckStartPath(const std::string& path) {
  StartCheckResult result;
  if (!IsRegularFile(path)) return result;
  DiscImageError error;
  std::unique_ptr<DiscImage> image = DiscImage::Open(path, error);
  if (image)
    result.image = std::make_unique<DiscImageEnumerator>(std::move(image));
  else
    result.error = "Не удалось открыть образ диска: " + ReasonInRussian(error);
  return result;
}

std::shared_ptr<PendingStartCheck> PendingStartCheck::Ask(QObject& receiver, StartChecker checker,
                                                          std::string path, Answered answered) {
  auto pending = std::make_shared<PendingStartCheck>(receiver);
  try {
    std::thread([pending, checker = std::move(checker), path = std::move(path),
                 answered = std::move(answered)]() mutable {
      Deliver(pending, checker(path), std::move(answered));
    }).detach();
  } catch (const std::system_error& error) {
    throw EThread(std::string("Thread creation error: ") + std::strerror(error.code().value()));
  }
  return pending;
}

void PendingStartCheck::Cancel() {
  const std::lock_guard lock(mutex_);
  receiver_ = nullptr;
  cancelled_ = true;
}

void PendingStartCheck::Deliver(const std::shared_ptr<PendingStartCheck>& pending,
                                StartCheckResult result, Answered answered) {
  // Shared, as the queued call's function is copied; whoever drops the last
  // copy closes an image nobody took.
  auto shared = std::make_shared<StartCheckResult>(std::move(result));
  const std::lock_guard lock(pending->mutex_);
  if (!pending->receiver_) return;
  QMetaObject::invokeMethod(
      pending->receiver_,
      [pending, shared, answered = std::move(answered)] {
        if (!pending->cancelled_) answered(std::move(*shared));
      },
      Qt::QueuedConnection);
}

}  // namespace tamberlo
