// RingFlow: hands out the places of lines on a round disc label, in columns
// as wide as the widest line each holds and as tall as the ring lets them be
// where they stand. The areas come in reading order: the band above the hole
// (below the title), the band below it, then beside the hole on the left and
// on the right. Each area's columns run left to right from a start that the
// caller chooses; a box's final place is known once its column is closed.
#pragma once

#include <cstddef>
#include <vector>

#include "cover_layout/geometry.h"

namespace tamberlo::cover {

class RingFlow {
 public:
  static constexpr std::size_t kAreas = 4;

  /// title_reserved millimetres above the hole are kept for the title, and
  /// number_reserved above the ring's outer edge at its bottom for the
  /// disc's number.
  RingFlow(Point centre, double title_reserved, double column_gap, double number_reserved = 0);

  /// Fills area from now on, its first column starting at x_start.
  void StartArea(std::size_t area, double x_start);
  std::size_t Area() const { return area_; }
  /// Where an area's first column may start, and the line its columns are
  /// best centred on.
  double StartFrom(std::size_t area) const;
  double StartTo(std::size_t area) const;
  double Middle(std::size_t area) const;
  /// The widest box of this height that area holds anywhere.
  double Widest(std::size_t area, double height) const;

  /// Whether PlaceLine would start a new column.
  bool Breaks(double height, double keep, double width, double keep_width) const;
  /// Places a line of this height and width, in the current column while it
  /// has room for keep (the line and what must stay with it, keep_width
  /// wide), else in a new one. A line wider than the area's widest box is
  /// narrowed to what the column holds (and will be cut). False, with
  /// nothing placed, when the area has no room left for it.
  bool PlaceLine(double height, double keep, double width, double keep_width);
  /// A gap of up to this height below the last line: none at the top of a
  /// column, never more than the column has left.
  void PlaceGap(double height);
  /// How many lines and gaps were placed.
  std::size_t Placed() const { return placed_.size(); }
  /// Where the current area's columns reach, left and right.
  double UsedLeft() const;
  double UsedRight() const;
  /// The boxes of everything placed, in order.
  std::vector<Rect> Boxes() const;

 private:
  struct Column {
    std::size_t area;
    double x;
    double width = 0;
    double used = 0;  ///< the height taken from its top
    bool lines = false;  ///< whether a line (not only gaps) stands in it
  };
  struct Place {
    std::size_t column;
    double y;  ///< from the column's top
    double height;
  };
  /// The top and bottom of a column of area from x to x + width.
  double Top(std::size_t area, double x, double width) const;
  double Bottom(std::size_t area, double x, double width) const;
  double Room(std::size_t area, double x, double width) const;
  /// The widest column starting at x that still holds height.
  double WidestAt(double x, double height) const;
  void NextColumn();

  Point centre_;
  double floor_;  ///< the distance above the centre where the band above ends
  /// The distance below the centre where the band below ends, when the
  /// disc's number stands there; else the ring's edge alone bounds it.
  double number_top_;
  double gap_;
  std::size_t area_ = 0;
  std::size_t area_start_ = 0;  ///< the first column of the current area
  std::vector<Column> columns_;
  std::vector<Place> placed_;
};

}  // namespace tamberlo::cover
