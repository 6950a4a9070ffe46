// Where text may stand on a round disc label: in the ring between the centre
// hole and the outer edge, kept clear of both by a margin that a label sheet
// fed a little off its place does not eat up.
#pragma once

#include "cover_layout/geometry.h"
#include "cover_layout/sheets.h"

namespace tamberlo::cover {

constexpr double kRingMargin = 3;
/// Every point of text lies between these distances from the label's centre.
constexpr double kRingInner = kLabelHole / 2 + kRingMargin;
constexpr double kRingOuter = kLabelOuter / 2 - kRingMargin;

/// Half the width of the ring's outer edge at this distance from the centre;
/// 0 beyond it.
double HalfChord(double distance);

/// The widest box of this height inside the ring, centred right above the
/// hole.
Rect AboveHole(Point centre, double height);

}  // namespace tamberlo::cover
