/*
 * Builds the check sheet from line segments and text runs, placed in millimetres from the sheet's
 * top-left corner; only font sizes are in points. The crosshairs take their places from
 * LabelCentresOn and CoverFrameOn, so they follow any change made there.
 */
#include "cover_layout/calibration_sheet.h"

#include <cmath>
#include <string>

namespace tamberlo::cover {
namespace {

constexpr double kNumberSize = 6;
constexpr double kTextSize = 11;

// Ticks every millimetre, longer every 5 and 10, so that the longer ones
// still show past the border a printer leaves blank.
double TickLength(int mm) { return mm % 10 == 0 ? 10 : mm % 5 == 0 ? 7 : 4; }

void Crosshair(Point centre, Sheet& sheet) {
  sheet.crop_marks.push_back({{centre.x - kCrosshairArm, centre.y}, {centre.x + kCrosshairArm, centre.y}});
  sheet.crop_marks.push_back({{centre.x, centre.y - kCrosshairArm}, {centre.x, centre.y + kCrosshairArm}});
}

PlacedRun Text(std::string text, Point origin, double width, double size_pt) {
  PlacedRun run;
  run.text = std::move(text);
  run.origin = origin;
  run.box_width = width;
  // The box is 1.2 times the font size high, so 11 pt gives 13.2 pt, then turned into millimetres.
  run.box_height = size_pt * 1.2 * kMmPerPoint;
  run.size_pt = size_pt;
  return run;
}

}  // namespace

CoverLayout CalibrationLayout(Paper paper, const MeasureText& measure) {
  CoverLayout layout;
  layout.paper = SizeOf(paper);
  const PaperSize size = layout.paper;
  Sheet sheet;
  for (int mm = 1; mm < size.width; ++mm) {
    sheet.crop_marks.push_back({{double(mm), 0}, {double(mm), TickLength(mm)}});
    // Numbers stop short of the far edge: on a sheet 210 mm wide the ticks run to 209 but the
    // numbers to 190, as 200 + 10 is not below 210.
    if (mm % 10 == 0 && mm + 10 < size.width)
      sheet.runs.push_back(Text(std::to_string(mm), {mm + 0.8, 6.5}, 8, kNumberSize));
  }
  for (int mm = 1; mm < size.height; ++mm) {
    sheet.crop_marks.push_back({{0, double(mm)}, {TickLength(mm), double(mm)}});
    if (mm % 10 == 0 && mm + 10 < size.height)
      sheet.runs.push_back(Text(std::to_string(mm), {6.5, mm + 0.3}, 8, kNumberSize));
  }
  const Rect frame = Rect{0, 0, size.width, size.height}.Inset(kCalibrationFrame);
  const Point corners[] = {{frame.x, frame.y}, {frame.Right(), frame.y},
                           {frame.Right(), frame.Bottom()}, {frame.x, frame.Bottom()}};
  // The corners are listed going round, and the modulo joins the last to the first to close the
  // frame.
  for (int i = 0; i < 4; ++i) sheet.crop_marks.push_back({corners[i], corners[(i + 1) % 4]});
  for (const Point& centre : LabelCentresOn(size)) Crosshair(centre, sheet);
  const Rect front = CoverFrameOn(size).front;
  Crosshair({front.x + front.width / 2, front.y + front.height / 2}, sheet);
  // Measured at the size it is set in, so that it centres: 90 mm of text on 210 mm of paper starts
  // at 60.
  const double width = measure(kCalibrationText, kTextSize, false);
  sheet.runs.push_back(Text(std::string(kCalibrationText), {(size.width - width) / 2, size.height / 2},
                            width, kTextSize));
  layout.sheets.push_back(std::move(sheet));
  return layout;
}

}  // namespace tamberlo::cover
