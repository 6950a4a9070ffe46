/*
 * Turns stored line bytes into places, offsets and pieces of shown text, and turns a selection
 * back into bytes. Rows are converted to text on demand, while a cache of offsets is brought up to
 * date on each query that needs it. Reader queries map an offset to a row and column, work inside
 * that row, and add the row's start back. Caret and anchor pass through Clamped before they are
 * stored, and the movement methods rely on places that are already inside the text.
 */
#include "platform/gui/pane/memo_model.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

#include "platform/gui/pane/memo_text.h"

namespace tamberlo {

namespace {

// Cuts at INT_MAX instead of wrapping to a negative count.
int ToInt(std::uint64_t n) { return static_cast<int>(std::min<std::uint64_t>(n, INT_MAX)); }

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The item (word or the gap between words) of `text` around `column`, as
// Qt's own text interfaces cut it.
MemoRange BoundaryItemAt(const QString& text, int column) {
  // Walks back to the nearest item edge, then on to the next one. In "foo bar", column 5 goes back
  // to 4 and on to 7, giving [4, 7); column 3 is itself an edge and gives the space, [3, 4).
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(column);
  const auto edge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
  while (!(finder.boundaryReasons() & edge) && finder.toPreviousBoundary() > 0) {}
  MemoRange range{static_cast<int>(std::max<qsizetype>(finder.position(), 0)), 0};
  while (finder.toNextBoundary() > 0 && finder.position() < text.size() &&
         !(finder.boundaryReasons() & edge)) {}
  // The finder reports -1 once it runs out of boundaries; the item then reaches the end of the
  // text.
  range.end = finder.position() < 0 ? static_cast<int>(text.size()) : static_cast<int>(finder.position());
  return range;
}

}  // namespace

// The offsets must go with the lines: CatchUp measures only rows past those it has counted, so old
// totals would otherwise survive.
void MemoModel::Clear() {
  lines_.Clear();
  offsets_.Clear();
  caret_ = anchor_ = MemoPos{};
}

QString MemoModel::RowText(std::size_t row) const {
  // Qualified because the member ShownText(int, int) hides the free function of that name.
  return row < lines_.Count() ? tamberlo::ShownText(lines_.View(row)) : QString();
}

int MemoModel::ShownLengthOf(std::size_t row) const {
  return row < lines_.Count() ? ToInt(ShownLength(lines_.View(row))) : 0;
}

// Every offset query comes through here, so lines added since the last one are measured first.
const MemoOffsets& MemoModel::Offsets() const {
  offsets_.CatchUp(lines_);
  return offsets_;
}

int MemoModel::CharacterCount() const { return ToInt(Offsets().Total()); }

int MemoModel::OffsetOf(MemoPos pos) const {
  return ToInt(Offsets().RowStart(lines_, pos.line) + static_cast<std::uint64_t>(std::max(pos.column, 0)));
}

MemoPos MemoModel::PosOf(int offset) const {
  const MemoOffsets::Place place = Offsets().PlaceOf(lines_, static_cast<std::uint64_t>(std::max(offset, 0)));
  return MemoPos{place.row, static_cast<int>(std::min<std::size_t>(place.column, INT_MAX))};
}

// Copies row by row from the place of start. With "ab" and "c", the range 1 to 4 takes "b", a
// "\n", then "c". A start on a "\n" takes nothing from its row but still adds the "\n", so each
// pass moves forward.
QString MemoModel::ShownText(int start, int end) const {
  const int count = CharacterCount();
  if (end < 0 || end > count) end = count;
  start = std::max(start, 0);
  QString text;
  if (start >= end) return text;
  text.reserve(end - start);
  const MemoPos from = PosOf(start);
  std::size_t row = from.line;
  qsizetype column = from.column;
  for (int pos = start; pos < end; ++row, column = 0) {
    const QString shown = RowText(row);
    const qsizetype taken = std::min<qsizetype>(shown.size() - column, end - pos);
    text += QStringView(shown).mid(column, taken);
    pos += static_cast<int>(taken);
    if (pos < end) {
      text += QLatin1Char('\n');
      ++pos;
    }
  }
  return text;
}

MemoRange MemoModel::PieceAt(int offset, MemoUnit unit) const {
  const int count = CharacterCount();
  if (unit == MemoUnit::kAll) return MemoRange{0, count};
  if (offset < 0 || offset >= count) return MemoRange{};
  const MemoPos pos = PosOf(offset);
  const int row_start = offset - pos.column;
  // The added "\n" makes the column just past the row's text a valid index and part of the line's
  // length.
  const QString row = RowText(pos.line) + QLatin1Char('\n');
  switch (unit) {
    case MemoUnit::kCharacter: {
      int column = pos.column;
      // An offset on the second half of a surrogate pair steps back, so both halves give the same
      // piece.
      if (column > 0 && row[column].isLowSurrogate()) --column;
      const int length = row[column].isHighSurrogate() ? 2 : 1;
      return MemoRange{row_start + column, row_start + column + length};
    }
    case MemoUnit::kWord: {
      const MemoRange word = BoundaryItemAt(row, pos.column);
      return MemoRange{row_start + word.start, row_start + word.end};
    }
    default:
      return MemoRange{row_start, std::min(count, row_start + static_cast<int>(row.size()))};
  }
}

// Steps to the character just before the current piece and takes its piece. At the end of the text
// there is no current piece, so the offset itself is the limit and the last piece is found.
MemoRange MemoModel::PieceBefore(int offset, MemoUnit unit) const {
  const MemoRange at = PieceAt(offset, unit);
  const int before = at.Empty() ? offset : at.start;
  return before > 0 ? PieceAt(before - 1, unit) : MemoRange{};
}

MemoRange MemoModel::PieceAfter(int offset, MemoUnit unit) const {
  const MemoRange at = PieceAt(offset, unit);
  const int after = at.Empty() ? offset : at.end;
  return after < CharacterCount() ? PieceAt(after, unit) : MemoRange{};
}

// The line may equal Count(), the empty row at the end. If a pair fills columns 1 and 2, column 2
// becomes 1.
MemoPos MemoModel::Clamped(MemoPos pos) const {
  pos.line = std::min(pos.line, Count());
  if (pos.column <= 0) return MemoPos{pos.line, 0};
  const QString text = RowText(pos.line);
  pos.column = std::min(pos.column, static_cast<int>(text.size()));
  if (pos.column < text.size() && text[pos.column].isLowSurrogate()) --pos.column;
  return pos;
}

void MemoModel::Select(MemoPos anchor, MemoPos caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
}

// Columns count shown characters, so the ends are converted to byte offsets, while rows in between
// are copied whole. An empty selection gives an empty string. One that ends on the row after the
// last line ends with a line end.
std::string MemoModel::SelectedText() const {
  const MemoPos from = SelStart(), to = SelEnd();
  if (from == MemoPos{} && to == TextEnd()) return lines_.Text();
  std::string text;
  for (std::size_t row = from.line; row <= to.line && from != to; ++row) {
    const std::string_view bytes = row < lines_.Count() ? lines_.View(row) : std::string_view();
    const std::size_t begin = row == from.line ? ByteOffsetOfColumn(bytes, from.column) : 0;
    // A selection that reaches the end of its last line takes the line's
    // trailing hidden bytes too (all of the separator's).
    const bool to_end = row != to.line || to.column >= ShownLengthOf(row);
    const std::size_t end = to_end ? bytes.size() : ByteOffsetOfColumn(bytes, to.column);
    text.append(bytes.substr(begin, end - begin));
    if (row != to.line) text.append(kListingLineEnd);
  }
  return text;
}

// Expects a place inside the row, since it reads the character before it. At the very start of the
// text it returns pos unchanged.
MemoPos MemoModel::CharacterLeft(MemoPos pos) const {
  if (pos.column > 0) {
    const QString text = RowText(pos.line);
    pos.column -= pos.column >= 2 && text[pos.column - 1].isLowSurrogate() ? 2 : 1;
    return pos;
  }
  return pos.line > 0 ? RowEnd(pos.line - 1) : pos;
}

MemoPos MemoModel::CharacterRight(MemoPos pos) const {
  const QString text = RowText(pos.line);
  if (pos.column < text.size()) {
    pos.column += pos.column + 1 < text.size() && text[pos.column].isHighSurrogate() ? 2 : 1;
    return pos;
  }
  return pos.line + 1 < Rows() ? MemoPos{pos.line + 1, 0} : pos;
}

MemoPos MemoModel::RowEnd(std::size_t row) const { return MemoPos{row, ShownLengthOf(row)}; }

// A place touching a word on either side selects it: in "foo_1 bar", columns 0 to 5 all give [0,
// 5). At the end of a row with no word before it, both places are equal.
std::pair<MemoPos, MemoPos> MemoModel::WordAround(MemoPos pos) const {
  const QString text = RowText(pos.line);
  int begin = pos.column, end = pos.column;
  while (begin > 0 && IsWordChar(text[begin - 1])) --begin;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  // Not in a word: the character itself, both halves of a surrogate pair.
  if (begin == end && end < text.size()) end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
  return {MemoPos{pos.line, begin}, MemoPos{pos.line, end}};
}

}  // namespace tamberlo
