/*
 * Sets lines in columns inside the ring, one area at a time. PlaceLine asks Breaks whether the
 * current column can take the line, opens the next column if not, and notes just a column index
 * and an offset in placed_; Boxes turns those into rectangles at the end. A column's height comes
 * from Room, which depends on its x and width, so a column that widens may get lower. StartArea
 * opens another area and leaves the earlier columns as they are.
 */
#include "cover_layout/ring_flow.h"

#include <algorithm>
#include <cmath>

#include "cover_layout/label_ring.h"

namespace tamberlo::cover {
namespace {

enum Area : std::size_t { kAbove, kBelow, kLeft, kRight };

}  // namespace

RingFlow::RingFlow(Point centre, double title_reserved, double column_gap, double number_reserved)
    : centre_(centre), floor_(kRingInner + title_reserved),
      number_top_(number_reserved > 0 ? kRingOuter - number_reserved : 0), gap_(column_gap) {
  // StartFrom reads floor_, which has to be set by now. This call also gives columns_ its first
  // entry, which the calls to columns_.back() rely on.
  StartArea(kAbove, StartFrom(kAbove));
}

void RingFlow::StartArea(std::size_t area, double x_start) {
  area_ = area;
  area_start_ = columns_.size();
  columns_.push_back({area, x_start});
}

double RingFlow::StartFrom(std::size_t area) const {
  switch (area) {
    // At this x the outer edge meets the band's floor, so a column has no height here and gains
    // some only as its start moves right.
    case kAbove: return centre_.x - HalfChord(floor_);
    case kBelow: return centre_.x - HalfChord(kRingInner);
    case kLeft: return centre_.x - kRingOuter;
    default: return centre_.x + kRingInner;
  }
}

double RingFlow::StartTo(std::size_t area) const {
  switch (area) {
    case kLeft: return centre_.x - kRingInner;
    case kRight: return centre_.x + kRingOuter;
    default: return centre_.x;
  }
}

double RingFlow::Middle(std::size_t area) const {
  // Halfway across the ring: (55.5 + 23.5) / 2 = 39.5 from the centre.
  const double side = (kRingOuter + kRingInner) / 2;
  return area == kLeft ? centre_.x - side : area == kRight ? centre_.x + side : centre_.x;
}

double RingFlow::Widest(std::size_t area, double height) const {
  switch (area) {
    case kAbove: return 2 * HalfChord(floor_ + height);
    case kBelow:
      if (number_top_ > 0 && kRingInner + height > number_top_) return 0;
      return 2 * HalfChord(kRingInner + height);
    default:
      // Beside the hole a box is widest when it stands level with the centre.
      return height > 2 * kRingInner ? 0 : std::max(0.0, HalfChord(height / 2) - kRingInner);
  }
}

// Every column is bounded by the ring's outer edge at its corner farthest
// from the centre; the bands by the hole (and the title) on one side, the
// areas beside the hole by the bands' edges.
double RingFlow::Top(std::size_t area, double x, double width) const {
  const double far = std::max(std::abs(x - centre_.x), std::abs(x + width - centre_.x));
  const double half = HalfChord(far);
  if (area == kBelow) return centre_.y + kRingInner;
  if (area == kAbove) return centre_.y - half;
  return std::max(centre_.y - kRingInner, centre_.y - half);
}

double RingFlow::Bottom(std::size_t area, double x, double width) const {
  const double far = std::max(std::abs(x - centre_.x), std::abs(x + width - centre_.x));
  const double half = HalfChord(far);
  if (area == kAbove) return centre_.y - floor_;
  if (area == kBelow)
    return number_top_ > 0 ? std::min(centre_.y + half, centre_.y + number_top_) : centre_.y + half;
  return std::min(centre_.y + kRingInner, centre_.y + half);
}

double RingFlow::Room(std::size_t area, double x, double width) const {
  const double far = std::max(std::abs(x - centre_.x), std::abs(x + width - centre_.x));
  if (far >= kRingOuter) return 0;
  if (area == kLeft && x + width > centre_.x - kRingInner) return 0;
  if (area == kRight && x < centre_.x + kRingInner) return 0;
  // For example, a column below the hole from 20 left of the centre to 20 right, with no number
  // reserved, ends 51.8 down and starts 23.5 down, which leaves 28.3.
  return std::max(0.0, Bottom(area, x, width) - Top(area, x, width));
}

double RingFlow::WidestAt(double x, double height) const {
  // Bisection works because Room never grows as a column with a fixed x gets wider. Forty halvings
  // of 111 leave an error far below a printer's dot, and fits holds a width that passed the test,
  // or 0 if none did.
  double fits = 0, too_wide = 2 * kRingOuter;
  for (int step = 0; step < 40; ++step) {
    const double middle = (fits + too_wide) / 2;
    (Room(area_, x, middle) >= height ? fits : too_wide) = middle;
  }
  return fits;
}

void RingFlow::NextColumn() {
  const Column& last = columns_.back();
  // The new column is built from last before push_back can move the vector's storage and leave
  // that reference dangling.
  columns_.push_back({area_, last.x + last.width + gap_});
}

bool RingFlow::Breaks(double height, double keep, double width, double keep_width) const {
  const Column& column = columns_.back();
  const double widest = Widest(area_, height);
  // A line shares its column's width, and a wider one widens the whole column. The room is
  // therefore measured at the larger width, which may be too low for the lines already there.
  width = std::max(column.width, std::min(width, widest));
  keep_width = std::max(width, std::min(keep_width, widest));
  // The lines to be kept together count only once the column holds a line; an empty column is
  // judged by the line's own height.
  if (column.lines && column.used + keep > Room(area_, column.x, keep_width)) return true;
  return column.used + height > Room(area_, column.x, width);
}

bool RingFlow::PlaceLine(double height, double keep, double width, double keep_width) {
  const double widest = Widest(area_, height);
  const bool over = width > widest;
  // What stays with a line too wide for any column cannot be kept with it.
  const bool keep_over = over || keep_width > widest;
  width = std::min(width, widest);
  keep_width = std::max(width, std::min(keep_width, widest));
  // A column opened here stays in columns_ even if the line is then refused; UsedLeft and
  // UsedRight pass over columns without lines.
  if (columns_.back().lines && Breaks(height, keep, width, keep_width)) NextColumn();
  Column& column = columns_.back();
  if (!column.lines) {
    // The column's used height is still 0 here, since PlaceGap adds nothing to a column without
    // lines, so need can be compared with the whole room.
    const double need = keep_over ? height : keep;
    if (need > Room(area_, column.x, keep_over ? width : keep_width)) {
      // A line that would fit elsewhere in the area is refused instead of cut; only one wider than
      // the area's widest box may be narrowed.
      if (!over) return false;
      // Cut to what this column holds, but never to a stub.
      width = WidestAt(column.x, height);
      if (width < widest / 2) return false;
    }
  }
  column.width = std::max(column.width, width);
  column.lines = true;
  placed_.push_back({columns_.size() - 1, column.used, height});
  column.used += height;
  return true;
}

void RingFlow::PlaceGap(double height) {
  Column& column = columns_.back();
  const double left = Room(area_, column.x, column.width) - column.used;
  const double room = column.lines ? std::clamp(left, 0.0, height) : 0;
  // Noted even when the gap has no height, so that each gap has its own entry and the boxes stay
  // in step with what was placed.
  placed_.push_back({columns_.size() - 1, column.used, room});
  column.used += room;
}

double RingFlow::UsedLeft() const {
  for (std::size_t i = area_start_; i < columns_.size(); ++i)
    if (columns_[i].lines) return columns_[i].x;
  return Middle(area_);
}

double RingFlow::UsedRight() const {
  for (std::size_t i = columns_.size(); i > area_start_; --i)
    if (columns_[i - 1].lines) return columns_[i - 1].x + columns_[i - 1].width;
  return Middle(area_);
}

// Above the hole every column rests on the band's floor, by the title, as
// below it every column hangs from the band's top.
std::vector<Rect> RingFlow::Boxes() const {
  std::vector<Rect> boxes;
  boxes.reserve(placed_.size());
  for (const Place& place : placed_) {
    const Column& column = columns_[place.column];
    // Worked out only now because a later line may have widened the column, which moves its top;
    // all its boxes share the final width.
    double top = Top(column.area, column.x, column.width);
    // With room for 28.3 and 12 used, the lines move down by 16.3 and end at the floor.
    if (column.area == kAbove) top += Room(kAbove, column.x, column.width) - column.used;
    boxes.push_back({column.x, top + place.y, column.width, place.height});
  }
  return boxes;
}

}  // namespace tamberlo::cover
