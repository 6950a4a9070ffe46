/*
 * Keeps running offsets for an append-only list of lines: CatchUp must run before the lookups,
 * which start at a stored block and measure onward, and Clear must accompany removal of lines.
 */
#include "platform/gui/pane/memo_offsets.h"

#include <algorithm>

#include "platform/core/line_store.h"
#include "platform/gui/pane/memo_text.h"

namespace tamberlo {

void MemoOffsets::CatchUp(const LineStore& lines) {
  for (; rows_ < lines.Count(); ++rows_) {
    if (rows_ % kBlock == 0) starts_.push_back(end_);
    end_ += ShownLength(lines.View(rows_)) + 1;
  }
}

void MemoOffsets::Clear() {
  starts_ = {};
  rows_ = 0;
  end_ = 0;
}

std::uint64_t MemoOffsets::RowStart(const LineStore& lines, std::size_t row) const {
  if (row >= rows_) return end_;
  // Row 130 starts from block 2, row 128, and measures rows 128 and 129.
  const std::size_t first = row / kBlock * kBlock;
  std::uint64_t start = starts_[row / kBlock];
  for (std::size_t r = first; r < row; ++r) start += ShownLength(lines.View(r)) + 1;
  return start;
}

MemoOffsets::Place MemoOffsets::PlaceOf(const LineStore& lines, std::uint64_t offset) const {
  if (offset >= end_) return Place{rows_, 0};
  // The last block whose first row starts at or before the offset.
  const auto block = std::upper_bound(starts_.begin(), starts_.end(), offset) - 1;
  std::size_t row = static_cast<std::size_t>(block - starts_.begin()) * kBlock;
  std::uint64_t start = *block;
  // Needs no bound, as offset < end_ here. The <= keeps a row's "\n" with that row.
  for (;; ++row) {
    const std::uint64_t length = ShownLength(lines.View(row));
    if (offset <= start + length) return Place{row, static_cast<std::size_t>(offset - start)};
    start += length + 1;
  }
}

}  // namespace tamberlo
