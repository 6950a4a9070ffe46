// ListingPour: the listing handed to a flow one place at a time, by the rules
// every case keeps: a separator is a small gap, a header never ends a column
// apart from the lines it heads, and a block that goes on in a new column (or
// a new area) starts it with its header set again. A pour can be copied, to
// try a flow out and go back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "cover_layout/listing_text.h"

namespace tamberlo::cover {

/// A place of the flow: a listing line, or a header set again where its
/// block goes on in a new column.
struct Slot {
  std::size_t line;
  bool continued;
};

/// A separator line is set as a gap of this share of a line's height.
constexpr double kSeparatorShare = 0.5;

enum class PourStep { kPlaced, kAreaFull, kDone };

/// A header keeps at most this many lines after it with it.
constexpr std::size_t kLongestKeep = 4;

class ListingPour {
 public:
  /// width tells the width a slot's text needs, for flows that ask.
  ListingPour(const std::vector<ListingLine>& lines, double line_height,
              std::function<double(Slot)> width)
      : lines_(&lines), height_(line_height), width_(std::move(width)) {}

  /// The next listing line to place; the line count once all are placed.
  std::size_t Next() const { return next_; }
  /// The next place is the top of a new area.
  void NewArea() { fresh_ = true; }

  /// Places the next slot in flow and calls place(slot). Flow takes
  /// Breaks(height, keep, width, keep_width), PlaceLine(same), which is
  /// false when its area is full, and PlaceGap(height).
  template <typename Flow, typename Place>
  PourStep Step(Flow& flow, Place&& place) {
    const std::vector<ListingLine>& lines = *lines_;
    if (next_ >= lines.size()) return PourStep::kDone;
    const LineKind kind = lines[next_].kind;
    const double h = height_;
    if (kind == LineKind::kSeparator) {
      if (!open_.empty()) open_.pop_back();
      flow.PlaceGap(h * kSeparatorShare);
      place(Slot{next_, false});
      ++next_;
      repeated_ = false;
      return PourStep::kPlaced;
    }
    const double width = width_(Slot{next_, false});
    if (kind != LineKind::kHeader && !open_.empty() && !repeated_ &&
        (fresh_ || flow.Breaks(h, h, width, width))) {
      const Slot repeat{open_.back(), true};
      const double repeat_width = width_(repeat);
      if (!flow.PlaceLine(h, 2 * h, repeat_width, std::max(repeat_width, width)))
        return PourStep::kAreaFull;
      place(repeat);
      repeated_ = true;
      fresh_ = false;
      return PourStep::kPlaced;
    }
    // A header stays with what it heads: the headers of the blocks nested
    // right inside it and the first name after them.
    double keep = h, keep_width = width;
    for (std::size_t i = next_ + 1; kind == LineKind::kHeader && i < lines.size() &&
                                    i <= next_ + kLongestKeep &&
                                    lines[i].kind != LineKind::kSeparator;
         ++i) {
      keep += h;
      keep_width = std::max(keep_width, width_(Slot{i, false}));
      if (lines[i].kind != LineKind::kHeader) break;
    }
    if (!flow.PlaceLine(h, keep, width, keep_width)) return PourStep::kAreaFull;
    place(Slot{next_, false});
    if (kind == LineKind::kHeader) open_.push_back(next_);
    ++next_;
    repeated_ = false;
    fresh_ = false;
    return PourStep::kPlaced;
  }

 private:
  const std::vector<ListingLine>* lines_;
  double height_;
  std::function<double(Slot)> width_;
  std::size_t next_ = 0;
  std::vector<std::size_t> open_;  ///< the headers of the blocks not yet ended
  bool repeated_ = false;  ///< the next line's header is set again already
  bool fresh_ = false;     ///< nothing placed since the area began
};

}  // namespace tamberlo::cover
