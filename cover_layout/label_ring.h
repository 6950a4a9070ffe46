// Where text may stand on a round disc label: in the ring between the centre
// hole and the outer edge, kept clear of both by a margin that a label sheet
// fed a little off its place does not eat up.
#pragma once

#include <array>

#include "cover_layout/geometry.h"
#include "cover_layout/sheets.h"

namespace tamberlo::cover {

constexpr double kRingMargin = 3;
/// Every point of text lies between these distances from the label's centre.
constexpr double kRingInner = kLabelHole / 2 + kRingMargin;
constexpr double kRingOuter = kLabelOuter / 2 - kRingMargin;

/// The widest box of this height inside the ring, centred right above the
/// hole.
Rect AboveHole(Point centre, double height);

/// The rectangles of the ring that hold the listing, in reading order: the
/// band above the hole (below top_reserved millimetres kept for a title),
/// beside the hole on the left, on the right, and the band below it. Each
/// is the largest of its kind inside the ring; none overlaps another.
std::array<Rect, 4> RingAreas(Point centre, double top_reserved);

}  // namespace tamberlo::cover
