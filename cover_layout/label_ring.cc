/*
 * Measures the ring of a round label, from a distance to the width free there.
 */
#include "cover_layout/label_ring.h"

#include <algorithm>
#include <cmath>

namespace tamberlo::cover {

double HalfChord(double distance) {
  return std::sqrt(std::max(0.0, kRingOuter * kRingOuter - distance * distance));
}

Rect AboveHole(Point centre, double height) {
  // The box's top corners lie farthest out, so the chord at its top edge sets the width.
  const double half = HalfChord(kRingInner + height);
  return {centre.x - half, centre.y - kRingInner - height, 2 * half, height};
}

}  // namespace tamberlo::cover
