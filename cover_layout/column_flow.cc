#include "cover_layout/column_flow.h"

#include <algorithm>
#include <utility>

namespace tamberlo::cover {

ColumnFlow::ColumnFlow(std::function<Rect(std::size_t)> area_at, int columns, double column_gap)
    : area_at_(std::move(area_at)), columns_(columns), column_gap_(column_gap),
      current_(area_at_(0)), y_(current_.y) {}

Rect ColumnFlow::Column() const {
  const double width = (current_.width - (columns_ - 1) * column_gap_) / columns_;
  return {current_.x + column_ * (width + column_gap_), current_.y, width, current_.height};
}

void ColumnFlow::NextColumn() {
  if (++column_ == columns_) {
    column_ = 0;
    current_ = area_at_(++area_);
  }
  y_ = current_.y;
}

Rect ColumnFlow::PlaceLine(double height, double keep) {
  // A column too short for even one line is passed over; a line never
  // stands outside its area.
  if (y_ > current_.y && y_ + keep > current_.Bottom()) NextColumn();
  while (y_ + height > current_.Bottom()) NextColumn();
  const Rect column = Column();
  const Rect box{column.x, y_, column.width, height};
  y_ += height;
  return box;
}

Rect ColumnFlow::PlaceGap(double height) {
  const Rect column = Column();
  const double room = y_ == current_.y ? 0 : std::min(height, current_.Bottom() - y_);
  const Rect box{column.x, y_, column.width, room};
  y_ += room;
  return box;
}

}  // namespace tamberlo::cover
