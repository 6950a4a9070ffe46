// Plain geometry of a printed sheet, in millimetres from its top-left corner,
// y growing downwards.
#pragma once

namespace tamberlo::cover {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
  /// This rectangle shrunk by inset on every side.
  Rect Inset(double inset) const {
    return {x + inset, y + inset, width - 2 * inset, height - 2 * inset};
  }
};

struct Segment {
  Point from;
  Point to;
};

constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace tamberlo::cover
