/*
 * Hands out boxes for lines and gaps down one column after another, asking area_at_ for the next
 * area when the columns run out. The position never moves back, so callers place things in reading
 * order.
 */
#include "cover_layout/column_flow.h"

#include <algorithm>
#include <utility>

namespace tamberlo::cover {

ColumnFlow::ColumnFlow(std::function<FlowArea(std::size_t)> area_at, double column_gap)
    : area_at_(std::move(area_at)), column_gap_(column_gap), current_(area_at_(0)),
      y_(current_.rect.y) {}

Rect ColumnFlow::Column() const {
  const Rect& area = current_.rect;
  const int columns = current_.columns;
  // Two columns in a width of 100 with a gap of 4 are 48 wide each, the second starting 52 in.
  const double width = (area.width - (columns - 1) * column_gap_) / columns;
  return {area.x + column_ * (width + column_gap_), area.y, width, area.height};
}

void ColumnFlow::NextColumn() {
  if (++column_ >= current_.columns) {
    column_ = 0;
    current_ = area_at_(++area_);
  }
  y_ = current_.rect.y;
}

// Tells, without moving, whether PlaceLine with the same arguments would leave this column, so the
// tests in both must stay alike. At a column's top keep is ignored.
bool ColumnFlow::Breaks(double height, double keep) const {
  const Rect& area = current_.rect;
  return (y_ > area.y && y_ + keep > area.Bottom()) || y_ + height > area.Bottom();
}

Rect ColumnFlow::PlaceLine(double height, double keep) {
  // A column too short for even one line is passed over; a line never
  // stands outside its area.
  if (y_ > current_.rect.y && y_ + keep > current_.rect.Bottom()) NextColumn();
  while (y_ + height > current_.rect.Bottom()) NextColumn();
  const Rect column = Column();
  const Rect box{column.x, y_, column.width, height};
  y_ += height;
  return box;
}

Rect ColumnFlow::PlaceGap(double height) {
  const Rect column = Column();
  const Rect& area = current_.rect;
  // A gap at a column's top takes no room, and one at its foot is cut to what is left: 5 wanted
  // with 3 left gives 3, and the rest is not carried over.
  const double room = y_ == area.y ? 0 : std::min(height, area.Bottom() - y_);
  const Rect box{column.x, y_, column.width, room};
  y_ += room;
  return box;
}

}  // namespace tamberlo::cover
