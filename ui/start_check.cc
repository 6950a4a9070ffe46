#include "ui/start_check.h"

#include <utility>

#include "disc_image/disc_image.h"
#include "platform/gui/file_failure_reason.h"

namespace tamberlo {

namespace {

std::string ReasonInRussian(const DiscImageError& error) {
  switch (error.kind) {
    case DiscImageError::Kind::kCannotOpen: return FileFailureReason(error.code, false);
    case DiscImageError::Kind::kNotAnImage: return "файл не является образом ISO 9660 или UDF";
    case DiscImageError::Kind::kUnreadable: return "том UDF не читается";
    case DiscImageError::Kind::kBadTracks:
      return "описание дорожек образа повреждено или ссылается на недостающий файл";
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
  OpenedImage image = DiscImage::Open(path);
  if (image)
    result.image = std::make_unique<DiscImageEnumerator>(std::move(*image));
  else
    result.error = "Не удалось открыть образ диска: " + ReasonInRussian(image.why());
  return result;
}

}  // namespace tamberlo
