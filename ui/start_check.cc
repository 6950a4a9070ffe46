/*
 * Sorts a start path into one of three results: an opened image, a Russian error text, or neither,
 * which lets the scan treat the path as a folder. The window's StartChecked tests the error first
 * and throws it, so image and error are never both set here.
 */
#include "ui/start_check.h"

#include <cerrno>
#include <utility>

#include "disc_image/block_device.h"
#include "disc_image/disc_image.h"
#include "platform/gui/file_failure_reason.h"

namespace tamberlo {

namespace {

// Returns only the tail of a message; CheckStartPath puts the "Не удалось открыть образ диска: "
// part before it.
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

// A drive's disc (or a loop device's) has no file to speak of.
std::string DeviceReasonInRussian(const DiscImageError& error) {
  // Has to come before the general kCannotOpen test, which would otherwise catch ENOMEDIUM too.
  if (error.kind == DiscImageError::Kind::kCannotOpen && error.code == ENOMEDIUM)
    return "Не удалось прочитать диск: в дисководе нет диска";
  if (error.kind == DiscImageError::Kind::kCannotOpen)
    return "Не удалось прочитать диск: " + FileFailureReason(error.code, false);
  // Every kind but kCannotOpen ends here, kUnreadable and kBadTracks included.
  return "Не удалось прочитать диск: на нём нет файловой системы ISO 9660 или UDF";
}

}  // namespace

// Only the image's descriptors are read here; its folders are read by the
// scan's worker.
StartCheckResult CheckStartPath(const std::string& path) {
  StartCheckResult result;
  const bool device = IsBlockDevice(path);
  if (!IsRegularFile(path) && !device) return result;
  OpenedImage image = DiscImage::Open(path);
  // The enumerator takes over the opened image, so it outlives this call.
  if (image)
    result.image = std::make_unique<DiscImageEnumerator>(std::move(*image));
  else if (device)
    result.error = DeviceReasonInRussian(image.why());
  else
    result.error = "Не удалось открыть образ диска: " + ReasonInRussian(image.why());
  return result;
}

}  // namespace tamberlo
