#include "cover_layout/label_ring.h"

#include <algorithm>
#include <cmath>

namespace tamberlo::cover {
namespace {

// Half the width of the ring's outer circle at this distance from the centre.
double HalfChord(double distance) {
  return std::sqrt(std::max(0.0, kRingOuter * kRingOuter - distance * distance));
}

// The band from near (from the centre) outwards whose area is the largest:
// its far edge t solves d/dt (t - near) * HalfChord(t) = 0.
struct Band {
  double far;
  double half_width;
};

Band LargestBand(double near) {
  const double far = (near + std::sqrt(near * near + 8 * kRingOuter * kRingOuter)) / 4;
  return {far, HalfChord(far)};
}

}  // namespace

Rect AboveHole(Point centre, double height) {
  const double half = HalfChord(kRingInner + height);
  return {centre.x - half, centre.y - kRingInner - height, 2 * half, height};
}

std::array<Rect, 4> RingAreas(Point centre, double top_reserved) {
  const Band top = LargestBand(kRingInner + top_reserved);
  const Band bottom = LargestBand(kRingInner);
  // Beside the hole the areas reach as high and as low as the hole itself,
  // so they meet the bands above and below without overlapping them.
  const double side_width = HalfChord(kRingInner) - kRingInner;
  const double near_top = kRingInner + top_reserved;
  return {
      Rect{centre.x - top.half_width, centre.y - top.far, 2 * top.half_width, top.far - near_top},
      Rect{centre.x - kRingInner - side_width, centre.y - kRingInner, side_width, 2 * kRingInner},
      Rect{centre.x + kRingInner, centre.y - kRingInner, side_width, 2 * kRingInner},
      Rect{centre.x - bottom.half_width, centre.y + kRingInner, 2 * bottom.half_width,
           bottom.far - kRingInner},
  };
}

}  // namespace tamberlo::cover
