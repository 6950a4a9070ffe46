// ColumnFlow: hands out the places of lines, top to bottom in a column, then
// the next column to the right, then the next area. Areas, each with its own
// number of columns, come from a function of their index, so the flow may
// run on into any number of them.
#pragma once

#include <cstddef>
#include <functional>

#include "cover_layout/geometry.h"

namespace tamberlo::cover {

struct FlowArea {
  Rect rect;
  int columns = 1;
};

class ColumnFlow {
 public:
  ColumnFlow(std::function<FlowArea(std::size_t)> area_at, double column_gap);

  /// The box of a line of this height, in the current column if it still
  /// has room for keep (the line and what must stay with it), else at the
  /// top of the next one.
  Rect PlaceLine(double height, double keep);
  /// Whether PlaceLine(height, keep) would start a new column.
  bool Breaks(double height, double keep) const;
  /// A gap of up to this height below the last line. It takes no room at
  /// the top of a column, and never more than the column has left.
  Rect PlaceGap(double height);
  /// The area of the last placed box.
  std::size_t Area() const { return area_; }

 private:
  Rect Column() const;
  void NextColumn();

  std::function<FlowArea(std::size_t)> area_at_;
  double column_gap_;
  std::size_t area_ = 0;
  int column_ = 0;
  FlowArea current_;  ///< the area now being filled
  double y_;      ///< the top of the next box in the current column
};

}  // namespace tamberlo::cover
