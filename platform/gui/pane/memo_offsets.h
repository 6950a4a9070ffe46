// Offsets into the listing pane's shown text, the rows joined with "\n" after
// each line, as assistive technology counts them. Only the start of every
// kBlock-th row is kept; a row inside a block is found by measuring the few
// rows before it, so a million lines cost a few hundred kilobytes and no
// copy of their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamberlo {

class LineStore;

class MemoOffsets {
 public:
  static constexpr std::size_t kBlock = 64;

  /// Row `row` and a UTF-16 column in its shown text.
  struct Place {
    std::size_t row = 0;
    std::size_t column = 0;
  };

  /// Measures the rows added since the last call; cheap when none were.
  void CatchUp(const LineStore& lines);
  void Clear();

  /// Characters of every row with its "\n"; the empty row after the last
  /// line adds none. Valid after CatchUp.
  std::uint64_t Total() const { return end_; }
  /// Offset of the first character of `row` (Total() for the row after the last line).
  std::uint64_t RowStart(const LineStore& lines, std::size_t row) const;
  /// The row holding `offset` (clamped to 0..Total()); a row's "\n" belongs to it.
  Place PlaceOf(const LineStore& lines, std::uint64_t offset) const;

 private:
  std::vector<std::uint64_t> starts_;  ///< starts_[b]: offset of row b * kBlock
  std::size_t rows_ = 0;               ///< rows measured so far
  std::uint64_t end_ = 0;              ///< offset just past the measured rows' "\n"
};

}  // namespace tamberlo
