// MemoModel: what the listing pane shows, without a widget. It owns the
// lines (bytes unchanged, each with its kind), their shown text as offsets
// that assistive technology counts (rows joined with "\n" after each line),
// the caret and the selection. TMemo draws it and feeds it keys and clicks;
// MemoAccessible answers a screen reader from it.
#pragma once

#include <QString>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/line_store.h"
#include "platform/core/listing_format.h"
#include "platform/gui/pane/memo_offsets.h"

namespace tamberlo {

/// A place between two shown characters: row `line` (Count() is the empty
/// row after the last line's CR LF), `column` a UTF-16 index into its shown
/// text, never inside a surrogate pair.
struct MemoPos {
  std::size_t line = 0;
  int column = 0;
  auto operator<=>(const MemoPos&) const = default;
};

/// Shown-text offsets [start, end); start -1 for none.
struct MemoRange {
  int start = -1;
  int end = -1;
  bool Empty() const { return start >= end; }
  bool operator==(const MemoRange&) const = default;
};

/// The pieces a screen reader reads the text by.
enum class MemoUnit { kCharacter, kWord, kLine, kAll };

class MemoModel {
 public:
  // The lines.
  void Add(std::string_view line, LineKind kind) { lines_.Add(line, kind); }
  void Add(std::string_view line) { Add(line, KindOfText(line)); }
  /// Drops every line; the caret goes to the start.
  void Clear();
  std::size_t Count() const { return lines_.Count(); }
  std::size_t Rows() const { return lines_.Count() + 1; }
  /// Throw ERangeError outside 0..Count()-1.
  std::string Line(std::size_t index) const { return lines_.Line(index); }
  LineKind Kind(std::size_t index) const { return lines_.Kind(index); }
  /// Every line followed by CR LF, the last one too.
  std::string Text() const { return lines_.Text(); }
  /// The line with the most bytes (likely the widest); 0 when there is none.
  std::size_t LongestLine() const { return lines_.LongestLine(); }
  /// A row's shown text; empty for the row after the last line.
  QString RowText(std::size_t row) const;

  // The shown text, counted in UTF-16 units; counts past INT_MAX are cut there.
  int CharacterCount() const;
  int OffsetOf(MemoPos pos) const;
  /// The place at `offset`, clamped to the text; a row's "\n" belongs to it.
  MemoPos PosOf(int offset) const;
  /// The shown text from start to end (end < 0: to the end).
  QString ShownText(int start, int end) const;
  /// The piece of the given unit that holds the character at `offset` (a
  /// line takes its "\n" with it; kAll is the whole text); none outside the text.
  MemoRange PieceAt(int offset, MemoUnit unit) const;
  MemoRange PieceBefore(int offset, MemoUnit unit) const;
  MemoRange PieceAfter(int offset, MemoUnit unit) const;

  // The caret and the selection, which runs between the anchor and the caret.
  MemoPos Caret() const { return caret_; }
  MemoPos Anchor() const { return anchor_; }
  MemoPos SelStart() const { return std::min(caret_, anchor_); }
  MemoPos SelEnd() const { return std::max(caret_, anchor_); }
  bool HasSelection() const { return caret_ != anchor_; }
  /// Places anchor and caret, each brought into the text first.
  void Select(MemoPos anchor, MemoPos caret);
  void SelectAll() { Select(MemoPos{}, MemoPos{Count(), 0}); }
  /// The selected lines' bytes as stored, joined with CR LF; a selection that
  /// reaches the end of a line takes its trailing hidden bytes too.
  std::string SelectedText() const;

  // Places the keys move to, from `pos`.
  MemoPos CharacterLeft(MemoPos pos) const;   ///< wraps to the end of the row above
  MemoPos CharacterRight(MemoPos pos) const;  ///< wraps to the start of the row below
  MemoPos RowEnd(std::size_t row) const;
  MemoPos TextEnd() const { return MemoPos{Count(), 0}; }
  /// The word (letters, digits, "_") around pos as [first, second), or the
  /// one character after pos when it is in none.
  std::pair<MemoPos, MemoPos> WordAround(MemoPos pos) const;
  /// `pos` inside the text and off the second half of a surrogate pair.
  MemoPos Clamped(MemoPos pos) const;

 private:
  int ShownLengthOf(std::size_t row) const;
  const MemoOffsets& Offsets() const;

  LineStore lines_;
  mutable MemoOffsets offsets_;  ///< measured only when someone asks
  MemoPos caret_;
  MemoPos anchor_;
};

}  // namespace tamberlo
