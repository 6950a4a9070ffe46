#include "ui/scan_status.h"

namespace tamberlo {
namespace {

constexpr char kScanFinished[] = "Выполнение окончено";
constexpr char kScanInterrupted[] = "Выполнение прервано";
/// Follows kScanFinished, with the count, when folders could not be read.
constexpr char kFoldersNotRead[] = ". Не удалось прочитать папок: ";
/// Follows the end-of-scan text when the image read was damaged.
constexpr char kImageDamaged[] = ". Образ диска повреждён, список неполон";

}  // namespace

// A listing that lacks folders, or part of the disc, is no finished scan; a
// stopped one is incomplete anyway and says only that.
std::string ScanStatusText(const ScanOutcome& outcome, bool image_damaged) {
  if (!outcome.Finished()) return kScanInterrupted;
  std::string text = kScanFinished;
  if (outcome.unreadable_folders > 0)
    text += kFoldersNotRead + std::to_string(outcome.unreadable_folders);
  if (image_damaged) text += kImageDamaged;
  return text;
}

}  // namespace tamberlo
