#include "platform/gui/pane/memo_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>
#include <mutex>

#include "platform/core/line_store.h"
#include "platform/gui/accessible_events.h"
#include "platform/gui/pane/memo_view.h"

namespace tamberlo {

namespace {

// A removed listing is announced in pieces of about this many characters, so
// that clearing a million lines never holds their whole text at once.
constexpr int kRemovedPiece = 64 * 1024;

struct Range {
  int start = -1;
  int end = -1;
  bool Empty() const { return start >= end; }
};

int ToInt(std::uint64_t n) { return static_cast<int>(std::min<std::uint64_t>(n, INT_MAX)); }

// The item (word or the gap between words) of `text` around `column`, as
// Qt's own text interfaces cut it.
Range WordAt(const QString& text, int column) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(column);
  const auto edge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
  while (!(finder.boundaryReasons() & edge) && finder.toPreviousBoundary() > 0) {}
  Range range{static_cast<int>(std::max<qsizetype>(finder.position(), 0)), 0};
  while (finder.toNextBoundary() > 0 && finder.position() < text.size() &&
         !(finder.boundaryReasons() & edge)) {}
  range.end = finder.position() < 0 ? static_cast<int>(text.size()) : static_cast<int>(finder.position());
  return range;
}

}  // namespace

class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    // The whole text, for a reader that asks for it; the text interface reads ranges.
    if (t == QAccessible::Value) return Text(Memo(), 0, -1);
    return QAccessibleWidget::text(t);
  }

  // Offsets and places.
  static int OffsetOf(TMemo& memo, const TMemo::Pos& pos) {
    MemoOffsets& offsets = Offsets(memo);
    return ToInt(offsets.RowStart(*memo.lines_, pos.line) + static_cast<std::uint64_t>(pos.column));
  }
  static MemoOffsets& Offsets(TMemo& memo) {
    memo.view_->offsets.CatchUp(*memo.lines_);
    return memo.view_->offsets;
  }
  static QString Text(TMemo& memo, int start, int end);

  // QAccessibleTextInterface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const TMemo::View& view = *Memo().view_;
    if (index != 0 || view.caret == view.anchor) return;
    *start = OffsetOf(Memo(), view.SelStart());
    *end = OffsetOf(Memo(), view.SelEnd());
  }
  int selectionCount() const override { return Memo().view_->caret != Memo().view_->anchor ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Memo().MoveCaret(Memo().view_->caret, false);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    Memo().Select(PosOf(start), PosOf(end));
  }
  int cursorPosition() const override { return OffsetOf(Memo(), Memo().view_->caret); }
  void setCursorPosition(int position) override {
    Memo().MoveCaret(PosOf(position), false);
    Memo().EnsureCaretVisible();
  }
  QString text(int start, int end) const override { return Text(Memo(), start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override {
    const Range at = Around(offset, type);
    const int before = at.Empty() ? offset : at.start;
    return Cut(before > 0 ? Around(before - 1, type) : Range{}, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override {
    const Range at = Around(offset, type);
    const int after = at.Empty() ? offset : at.end;
    return Cut(after < characterCount() ? Around(after, type) : Range{}, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override {
    return Cut(Around(offset, type), start, end);
  }
  int characterCount() const override { return ToInt(Offsets(Memo()).Total()); }

  QRect characterRect(int offset) const override {
    const TMemo& memo = Memo();
    const TMemo::Pos pos = PosOf(offset);
    const QString row = memo.RowText(pos.line);
    const QFontMetrics metrics = memo.fontMetrics();
    const int x = memo.TextLeft() + XOfColumn(metrics, row, pos.column);
    const int length = pos.column < row.size() && row[pos.column].isHighSurrogate() ? 2 : 1;
    const int width = pos.column < row.size() ? metrics.horizontalAdvance(row.mid(pos.column, length))
                                              : metrics.horizontalAdvance(QLatin1Char(' '));
    const long long first = memo.verticalScrollBar()->value();
    const long long y = (static_cast<long long>(pos.line) - first) * memo.LineHeight();
    const QPoint top_left(x, static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2)));
    return QRect(memo.viewport()->mapToGlobal(top_left), QSize(width, memo.LineHeight()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const TMemo& memo = Memo();
    const QPoint local = memo.viewport()->mapFromGlobal(point);
    if (!memo.viewport()->rect().contains(local)) return -1;
    TMemo::Pos pos = memo.PosAt(local);
    // PosAt gives the nearest gap between characters; this wants the character under the point.
    const QString row = memo.RowText(pos.line);
    if (pos.column > 0 && XOfColumn(memo.fontMetrics(), row, pos.column) > local.x() - memo.TextLeft())
      pos.column -= pos.column >= 2 && row[pos.column - 1].isLowSurrogate() ? 2 : 1;
    return OffsetOf(Memo(), pos);
  }
  void scrollToSubstring(int start, int) override {
    TMemo& memo = Memo();
    const TMemo::Pos pos = PosOf(start);
    QScrollBar* vertical = memo.verticalScrollBar();
    const long long first = vertical->value(), rows = memo.VisibleRows();
    const long long line = static_cast<long long>(pos.line);
    if (line < first || line >= first + rows)
      vertical->setValue(static_cast<int>(std::min<long long>(line, INT_MAX)));
    const int x = XOfColumn(memo.fontMetrics(), memo.RowText(pos.line), pos.column);
    QScrollBar* horizontal = memo.horizontalScrollBar();
    if (x < horizontal->value() || x >= horizontal->value() + memo.viewport()->width())
      horizontal->setValue(x);
  }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return QString();
  }

 private:
  TMemo& Memo() const { return *static_cast<TMemo*>(widget()); }

  TMemo::Pos PosOf(int offset) const {
    const MemoOffsets::Place place =
        Offsets(Memo()).PlaceOf(*Memo().lines_, static_cast<std::uint64_t>(std::max(offset, 0)));
    return TMemo::Pos{place.row, static_cast<int>(std::min<std::size_t>(place.column, INT_MAX))};
  }

  QString Cut(Range range, int* start, int* end) const {
    *start = range.start;
    *end = range.end;
    return range.start < 0 ? QString() : Text(Memo(), range.start, range.end);
  }

  // The item of the given kind that holds the character at `offset`; a line
  // takes its "\n" with it, and every line is a sentence and a paragraph.
  Range Around(int offset, QAccessible::TextBoundaryType type) const {
    const int count = characterCount();
    if (type == QAccessible::NoBoundary) return Range{0, count};
    if (offset < 0 || offset >= count) return Range{};
    TMemo& memo = Memo();
    const TMemo::Pos pos = PosOf(offset);
    const int row_start = offset - pos.column;
    const QString row = memo.RowText(pos.line) + QLatin1Char('\n');
    switch (type) {
      case QAccessible::CharBoundary: {
        int column = pos.column;
        if (column > 0 && row[column].isLowSurrogate()) --column;
        const int length = row[column].isHighSurrogate() ? 2 : 1;
        return Range{row_start + column, row_start + column + length};
      }
      case QAccessible::WordBoundary: {
        const Range word = WordAt(row, pos.column);
        return Range{row_start + word.start, row_start + word.end};
      }
      default:
        return Range{row_start, std::min(count, row_start + static_cast<int>(row.size()))};
    }
  }
};

QString MemoAccessible::Text(TMemo& memo, int start, int end) {
  const int count = ToInt(Offsets(memo).Total());
  if (end < 0 || end > count) end = count;
  start = std::max(start, 0);
  QString text;
  if (start >= end) return text;
  text.reserve(end - start);
  const MemoOffsets::Place place = memo.view_->offsets.PlaceOf(*memo.lines_, static_cast<std::uint64_t>(start));
  std::size_t row = place.row;
  qsizetype column = static_cast<qsizetype>(place.column);
  for (int pos = start; pos < end; ++row, column = 0) {
    const QString shown = memo.RowText(row);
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

namespace {

QAccessibleInterface* MemoAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TMemo::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new MemoAccessible(static_cast<TMemo*>(object));
  return nullptr;
}

void Send(QAccessibleEvent& event) { SendAccessibleEvent(event); }

}  // namespace

void InstallMemoAccessible() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&MemoAccessibleFactory); });
}

void MemoAnnounce::Inserted(TMemo& memo) {
  TMemo::View& view = *memo.view_;
  const std::size_t from = view.announced_rows;
  view.announced_rows = memo.Count();
  if (!AccessibilityListening() || from >= memo.Count()) return;
  MemoOffsets& offsets = MemoAccessible::Offsets(memo);
  const int position = ToInt(offsets.RowStart(*memo.lines_, from));
  QAccessibleTextInsertEvent event(&memo, position,
                                   MemoAccessible::Text(memo, position, ToInt(offsets.Total())));
  // The caret stays where it was; the event would otherwise claim it moved past the new text.
  event.setCursorPosition(MemoAccessible::OffsetOf(memo, view.caret));
  Send(event);
}

void MemoAnnounce::Removing(TMemo& memo) {
  TMemo::View& view = *memo.view_;
  const std::size_t rows = std::min(view.announced_rows, memo.Count());
  view.announced_rows = 0;
  view.announce.stop();
  if (!AccessibilityListening() || rows == 0) return;
  // From the front, a piece at a time: each event removes the text at offset 0.
  MemoOffsets& offsets = MemoAccessible::Offsets(memo);
  const int end = ToInt(offsets.RowStart(*memo.lines_, rows));
  for (int done = 0; done < end;) {
    const int piece = std::min(end - done, kRemovedPiece);
    QAccessibleTextRemoveEvent event(&memo, 0, MemoAccessible::Text(memo, done, done + piece));
    event.setCursorPosition(0);
    Send(event);
    done += piece;
  }
}

void MemoAnnounce::CaretMoved(TMemo& memo, const TMemo::Pos& old_caret, const TMemo::Pos& old_anchor) {
  if (!AccessibilityListening()) return;
  const TMemo::View& view = *memo.view_;
  const int caret = MemoAccessible::OffsetOf(memo, view.caret);
  const bool had_selection = old_caret != old_anchor, has_selection = view.caret != view.anchor;
  const bool selection_changed =
      (had_selection || has_selection) &&
      (std::min(old_caret, old_anchor) != view.SelStart() || std::max(old_caret, old_anchor) != view.SelEnd());
  if (selection_changed) {
    QAccessibleTextSelectionEvent event(&memo, MemoAccessible::OffsetOf(memo, view.SelStart()),
                                        MemoAccessible::OffsetOf(memo, view.SelEnd()));
    event.setCursorPosition(caret);
    Send(event);
  }
  if (view.caret != old_caret) {
    QAccessibleTextCursorEvent event(&memo, caret);
    Send(event);
  }
}

}  // namespace tamberlo
