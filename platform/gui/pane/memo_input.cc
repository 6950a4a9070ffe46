// TMemo's keyboard and mouse: a caret and a selection over a text nobody can change.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <climits>

#include "platform/gui/pane/memo.h"
#include "platform/gui/pane/memo_accessible.h"
#include "platform/gui/pane/memo_view.h"

namespace tamberlo {

namespace {

// At 50 ms, a drag held outside the viewport scrolls about 20 steps a second in each direction it
// has left.
constexpr int kAutoScrollMs = 50;

}  // namespace

// Maps a viewport point to the nearest place in the text. Rows() counts the empty row after the
// last line, so the clamp has a valid range even with no lines, and a point below the text lands
// on that empty row.
MemoPos TMemo::PosAt(QPoint point) const {
  // With a height of 16 and y = -1, the division below gives (-1 - 16 + 1) / 16 = -1, the row
  // above; plain -1 / 16 would give 0, the first visible row.
  const int height = LineHeight();
  // Floor division, so that a point above the viewport lands on the row above.
  const int offset = point.y() >= 0 ? point.y() / height : (point.y() - height + 1) / height;
  const long long row = static_cast<long long>(verticalScrollBar()->value()) + offset;
  const std::size_t line = static_cast<std::size_t>(
      std::clamp<long long>(row, 0, static_cast<long long>(model_->Rows()) - 1));
  return MemoPos{line, ColumnAtX(fontMetrics(), model_->RowText(line), point.x() - TextLeft())};
}

MemoPos TMemo::CharacterAt(QPoint point) const {
  // PosAt gives the nearest gap between characters; the character under the
  // point is the one after the gap left of it.
  const MemoPos pos = PosAt(point);
  // If a character spans x 10 to 20, a point at 17 is nearest to the gap at 20, which lies right
  // of it, so the place steps back to 10. A point at 12 already gets the gap at 10.
  if (pos.column > 0 &&
      XOfColumn(fontMetrics(), model_->RowText(pos.line), pos.column) > point.x() - TextLeft())
    return model_->CharacterLeft(pos);
  return pos;
}

// The box is in viewport coordinates. At the end of a row there is no character to measure, so it
// takes the width of a space.
QRect TMemo::CharacterBox(MemoPos pos) const {
  const QString row = model_->RowText(pos.line);
  const QFontMetrics metrics = fontMetrics();
  const int x = TextLeft() + XOfColumn(metrics, row, pos.column);
  // A surrogate pair is one shown character and has to be measured whole.
  const int length = pos.column < row.size() && row[pos.column].isHighSurrogate() ? 2 : 1;
  const int width = pos.column < row.size() ? metrics.horizontalAdvance(row.mid(pos.column, length))
                                            : metrics.horizontalAdvance(QLatin1Char(' '));
  const long long first = verticalScrollBar()->value();
  const long long y = (static_cast<long long>(pos.line) - first) * LineHeight();
  // In a long text a row far off screen can lie beyond the range of int in pixels; the clamp keeps
  // the cast defined and leaves room to add a height.
  return QRect(QPoint(x, static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2))),
               QSize(width, LineHeight()));
}

// With extend the old anchor stays and only the caret moves; without it both land on pos and the
// selection collapses.
void TMemo::MoveCaret(MemoPos pos, bool extend) { Select(extend ? model_->Anchor() : pos, pos); }

// MoveCaret and the double click both end here, so a change made this way is repainted and
// announced. The old places must be read before the model is changed, because CaretMoved compares
// against them.
void TMemo::Select(MemoPos anchor, MemoPos caret) {
  const MemoPos old_caret = model_->Caret(), old_anchor = model_->Anchor();
  model_->Select(anchor, caret);
  RestartBlink();
  viewport()->update();
  MemoAnnounce::CaretMoved(*this, old_caret, old_anchor);
}

void TMemo::PutCaret(MemoPos pos) {
  MoveCaret(pos, false);
  EnsureCaretVisible();
}

// Leaves the caret and the selection alone. A row already in view does not move; otherwise it
// becomes the top row, as far as the scroll range allows.
void TMemo::ScrollTo(MemoPos pos) {
  QScrollBar* vertical = verticalScrollBar();
  const long long first = vertical->value(), rows = VisibleRows();
  const long long line = static_cast<long long>(pos.line);
  if (line < first || line >= first + rows)
    vertical->setValue(static_cast<int>(std::min<long long>(line, INT_MAX)));
  const int x = XOfColumn(fontMetrics(), model_->RowText(pos.line), pos.column);
  QScrollBar* horizontal = horizontalScrollBar();
  if (x < horizontal->value() || x >= horizontal->value() + viewport()->width())
    horizontal->setValue(x);
}

// Returns false for a key that moves nothing, so keyPressEvent can try its other meanings.
// Horizontal moves set pos directly; vertical ones only set rows_down and are resolved together
// after the switch.
bool TMemo::MoveByKey(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool whole_text = event->modifiers() & Qt::ControlModifier;
  const QFontMetrics metrics = fontMetrics();
  MemoPos pos = model_->Caret();
  int rows_down = 0;
  switch (event->key()) {
    case Qt::Key_Left: pos = model_->CharacterLeft(pos); break;
    case Qt::Key_Right: pos = model_->CharacterRight(pos); break;
    case Qt::Key_Up: rows_down = -1; break;
    case Qt::Key_Down: rows_down = 1; break;
    case Qt::Key_PageUp: rows_down = -VisibleRows(); break;
    case Qt::Key_PageDown: rows_down = VisibleRows(); break;
    case Qt::Key_Home: pos = whole_text ? MemoPos{} : MemoPos{pos.line, 0}; break;
    case Qt::Key_End: pos = whole_text ? model_->TextEnd() : model_->RowEnd(pos.line); break;
    default:
      return false;
  }
  if (rows_down != 0) {
    // Up and Down keep the column's pixel position, not its index, across lines.
    if (view_->wanted_x < 0) view_->wanted_x = XOfColumn(metrics, model_->RowText(pos.line), pos.column);
    // Signed arithmetic lets the move run past the top before it is clamped: from row 3, a page of
    // 20 up gives -17, then row 0.
    const long long line = std::clamp<long long>(static_cast<long long>(pos.line) + rows_down, 0,
                                                 static_cast<long long>(model_->Rows()) - 1);
    pos.line = static_cast<std::size_t>(line);
    pos.column = ColumnAtX(metrics, model_->RowText(pos.line), view_->wanted_x);
    // Scrolling by the same number of rows as the caret moved keeps the caret at the same height
    // in the viewport, except near the ends of the text.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
      verticalScrollBar()->setValue(verticalScrollBar()->value() + rows_down);
  }
  // A negative wanted_x means that no column position is remembered. Any sideways move resets it,
  // so the next Up or Down measures from the new column.
  const int wanted_x = rows_down != 0 ? view_->wanted_x : -1;
  MoveCaret(pos, extend);
  view_->wanted_x = wanted_x;
  return true;
}

// Scrolls by the least amount that brings the caret into view. A queued Refresh runs first, before
// the scroll bars are read.
void TMemo::EnsureCaretVisible() {
  if (view_->refresh_queued) Refresh();
  QScrollBar* vertical = verticalScrollBar();
  const std::size_t first = static_cast<std::size_t>(vertical->value());
  const std::size_t visible = static_cast<std::size_t>(VisibleRows());
  const std::size_t line = model_->Caret().line;
  // With 20 visible rows from row 0, a caret on row 25 sets the value to 25 - 20 + 1 = 6, so rows
  // 6 to 25 show. The unsigned subtraction cannot wrap, since this branch requires line >=
  // visible.
  if (line < first)
    vertical->setValue(static_cast<int>(line));
  else if (line >= first + visible)
    vertical->setValue(static_cast<int>(line - visible + 1));

  const QFontMetrics metrics = fontMetrics();
  const QString text = model_->RowText(line);
  // A scroll bar cuts setValue to its range, so the row's width is reported before the horizontal
  // position is set.
  WidenTo(metrics.horizontalAdvance(text));
  QScrollBar* horizontal = horizontalScrollBar();
  const int x = XOfColumn(metrics, text, model_->Caret().column);  // from the text's start
  // Adding the scroll value back to TextLeft() gives the margin as it is when not scrolled. With
  // margin 4, x = 500 and a width of 300 the new value is 205, which puts the caret on the last
  // pixel column, 299.
  const int margin = TextLeft() + horizontal->value();
  const int width = viewport()->width();
  if (x < horizontal->value())
    horizontal->setValue(x);
  else if (margin + x + 1 > horizontal->value() + width)
    horizontal->setValue(margin + x + 1 - width);
}

// The order matters: shortcuts are matched before plain movement, and only keys that nothing here
// claims go to the base class.
void TMemo::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::Copy) ||
             (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
    CopyToClipboard();
  } else if (MoveByKey(event)) {
    EnsureCaretVisible();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
             event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
             event->matches(QKeySequence::Undo) ||
             (!event->text().isEmpty() && event->text().at(0).isPrint())) {
    // Read-only: editing keys are the pane's own and change nothing, as in
    // a read-only edit; Enter in particular does not reach a default button.
    event->accept();
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

// The place is worked out before EnsureCaretVisible can scroll, while the point still matches what
// the user saw. Other buttons leave the selection alone, so a right click can still copy it.
void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  view_->wanted_x = -1;
  view_->dragging = true;
  view_->drag_point = event->position().toPoint();
  MoveCaret(PosAt(view_->drag_point), event->modifiers() & Qt::ShiftModifier);
  EnsureCaretVisible();
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!view_->dragging) return QAbstractScrollArea::mouseMoveEvent(event);
  // Remembered because a mouse held still sends no more moves, and AutoScroll needs the last
  // point.
  view_->drag_point = event->position().toPoint();
  MoveCaret(PosAt(view_->drag_point), true);
  // The timer is started only when idle; restarting it on every move would keep putting off its
  // next tick.
  if (viewport()->rect().contains(view_->drag_point))
    view_->auto_scroll.stop();
  else if (!view_->auto_scroll.isActive())
    view_->auto_scroll.start(kAutoScrollMs, this);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  view_->dragging = false;
  view_->auto_scroll.stop();
}

// Selects the word with the caret at its end. Dragging is off, so moving the mouse before release
// does not disturb the selection.
void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  const auto [begin, end] = model_->WordAround(PosAt(event->position().toPoint()));
  view_->dragging = false;
  Select(begin, end);
}

// The point stays fixed in the viewport while the text moves under it, so PosAt gives a new place
// after each step and the selection grows.
void TMemo::AutoScroll() {
  const QRect area = viewport()->rect();
  const QPoint point = view_->drag_point;
  if (point.y() < area.top()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() > area.bottom()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (point.x() < area.left()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.x() > area.right()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  MoveCaret(PosAt(point), true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("Копировать"), this, &TMemo::CopyToClipboard);
  copy->setEnabled(model_->HasSelection());
  menu.addSeparator();
  menu.addAction(QStringLiteral("Выделить всё"), this, &TMemo::SelectAll);
  menu.exec(event->globalPos());
}

// Shows the caret at once, so it stays visible while it moves. The flash time covers a full on and
// off cycle, hence half of it per toggle: 1000 ms gives a toggle every 500. Zero or less means a
// steady caret.
void TMemo::RestartBlink() {
  view_->caret_shown = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0)
    view_->blink.start(flash / 2, this);
  else
    view_->blink.stop();
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlink();
  viewport()->update();
}

// One handler serves all the pane's timers, told apart by id; foreign ids go to the base class.
void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == view_->blink.timerId()) {
    view_->caret_shown = !view_->caret_shown;
    viewport()->update();
  } else if (event->timerId() == view_->refresh.timerId()) {
    Refresh();
  } else if (event->timerId() == view_->auto_scroll.timerId()) {
    AutoScroll();
  } else if (event->timerId() == view_->announce.timerId()) {
    // Stopped so that it fires once per batch. If 100 rows were announced and 40 came since,
    // Inserted starts at 100 and the mark moves to 140; the mark moves first, so it is current
    // during the call.
    view_->announce.stop();
    const std::size_t first = view_->announced_rows;
    view_->announced_rows = model_->Count();
    MemoAnnounce::Inserted(*this, first);
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

}  // namespace tamberlo
