// The printer's check sheet: what a user prints and measures to find how far
// a printer shifts and scales what it prints. Millimetre rulers run along the
// top and left edges from the sheet's corner, a frame stands 10 mm inside the
// edges, and crosshairs mark the centres of both disc labels and of the jewel
// case's front insert.
#pragma once

#include <string_view>

#include "cover_layout/cover_layout.h"

namespace tamberlo::cover {

inline constexpr std::string_view kCalibrationText =
    "Измерьте, насколько сдвинуты метки, и введите поправку";
/// The frame's distance from the sheet's edges.
constexpr double kCalibrationFrame = 10;
/// Half the length of a crosshair's arms.
constexpr double kCrosshairArm = 6;

/// The check sheet on paper, as one sheet whose marks are its crop marks.
CoverLayout CalibrationLayout(Paper paper, const MeasureText& measure);

}  // namespace tamberlo::cover
