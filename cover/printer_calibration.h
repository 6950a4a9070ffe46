// A printer's correction, kept per print queue in the user's settings
// (QSettings, organisation and application "tamberlo", one group per queue),
// so that the cover window and tamberlo-cover --print put the cover where
// that printer needs it.
#pragma once

#include <string>

#include "cover/sheet_adjust.h"

namespace tamberlo::cover {

struct PrinterCalibration {
  Point offset;          ///< millimetres right and down
  Point scale{100, 100};  ///< percent across and down
};

/// The ranges the correction keeps to; stored values outside them are not
/// used.
constexpr double kLargestOffsetMm = 50;
constexpr double kSmallestScalePercent = 90;
constexpr double kLargestScalePercent = 110;

/// The queue's stored correction; none (no shift, 100 %) when nothing valid
/// is stored for it.
PrinterCalibration StoredCalibration(const std::string& queue);
void StoreCalibration(const std::string& queue, const PrinterCalibration& calibration);

/// The correction as the painter takes it.
SheetAdjust AdjustOf(const PrinterCalibration& calibration);

}  // namespace tamberlo::cover
