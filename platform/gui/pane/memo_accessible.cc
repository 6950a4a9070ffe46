/*
 * Presents the listing pane to screen readers as read-only, multi-line text. Qt obtains a
 * MemoAccessible through the installed factory; its queries convert between text offsets and
 * MemoPos places in the model, while requests to select, move the caret or scroll go through the
 * pane. In the other direction MemoAnnounce sends events about inserted lines, removed lines and
 * caret moves, and does no work while nobody listens. Removal has to be announced while the model
 * still holds the lines, because their text is read from it.
 */
#include "platform/gui/pane/memo_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/gui/accessible_events.h"

namespace tamberlo {

namespace {

// A removed listing is announced in pieces of about this many characters, so
// that clearing a million lines never holds their whole text at once.
constexpr int kRemovedPiece = 64 * 1024;

MemoUnit UnitOf(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::CharBoundary: return MemoUnit::kCharacter;
    case QAccessible::WordBoundary: return MemoUnit::kWord;
    case QAccessible::NoBoundary: return MemoUnit::kAll;
    default: return MemoUnit::kLine;  // every line is a sentence and a paragraph
  }
}

}  // namespace

class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // The role is that of an edit, so state() has to add readOnly.
  explicit MemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

  // The text interface is a second base class, so the pointer is converted to it before it becomes
  // void*; a bare this could point at the wrong base.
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
    if (t == QAccessible::Value) return Model().ShownText(0, -1);
    return QAccessibleWidget::text(t);
  }

  // QAccessibleTextInterface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Model().HasSelection()) return;
    *start = Model().OffsetOf(Model().SelStart());
    *end = Model().OffsetOf(Model().SelEnd());
  }
  int selectionCount() const override { return Model().HasSelection() ? 1 : 0; }
  // The pane has a single selection, so adding one replaces it.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    // Puts the anchor on the caret, which therefore stays where it is.
    if (index == 0) Memo().Select(Model().Caret(), Model().Caret());
  }
  void setSelection(int index, int start, int end) override {
    // start becomes the anchor and end the caret.
    if (index == 0) Memo().Select(Model().PosOf(start), Model().PosOf(end));
  }
  int cursorPosition() const override { return Model().OffsetOf(Model().Caret()); }
  void setCursorPosition(int position) override { Memo().PutCaret(Model().PosOf(position)); }
  QString text(int start, int end) const override { return Model().ShownText(start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override {
    return Cut(Model().PieceBefore(offset, UnitOf(type)), start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override {
    return Cut(Model().PieceAfter(offset, UnitOf(type)), start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override {
    return Cut(Model().PieceAt(offset, UnitOf(type)), start, end);
  }
  int characterCount() const override { return Model().CharacterCount(); }

  QRect characterRect(int offset) const override {
    const QRect box = Memo().CharacterBox(Model().PosOf(offset));
    // CharacterBox answers in viewport coordinates, while accessibility clients expect screen
    // ones.
    return QRect(Memo().viewport()->mapToGlobal(box.topLeft()), box.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Memo().viewport()->mapFromGlobal(point);
    if (!Memo().viewport()->rect().contains(local)) return -1;
    return Model().OffsetOf(Memo().CharacterAt(local));
  }
  void scrollToSubstring(int start, int) override { Memo().ScrollTo(Model().PosOf(start)); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    // No formatting is reported, so one run spans the whole text.
    return QString();
  }

 private:
  TMemo& Memo() const { return *static_cast<TMemo*>(widget()); }
  const MemoModel& Model() const { return Memo().Model(); }

  QString Cut(MemoRange range, int* start, int* end) const {
    *start = range.start;
    *end = range.end;
    // A negative start means there is no such piece; it is passed on in start and end with an
    // empty string.
    return range.start < 0 ? QString() : Model().ShownText(range.start, range.end);
  }
};

namespace {

QAccessibleInterface* MemoAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TMemo::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new MemoAccessible(static_cast<TMemo*>(object));
  // Null leaves other objects to the remaining factories.
  return nullptr;
}

void Send(QAccessibleEvent& event) { SendAccessibleEvent(event); }

}  // namespace

void InstallMemoAccessible() {
  // TMemo's constructor calls this for every pane, but one factory serves them all.
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&MemoAccessibleFactory); });
}

void MemoAnnounce::Inserted(TMemo& memo, std::size_t first) {
  const MemoModel& model = memo.Model();
  if (!AccessibilityListening() || first >= model.Count()) return;
  const int position = model.OffsetOf(MemoPos{first, 0});
  // Everything from row first to the end goes out as one insertion, so first must be the earliest
  // row not yet announced.
  QAccessibleTextInsertEvent event(&memo, position, model.ShownText(position, -1));
  // The caret stays where it was; the event would otherwise claim it moved past the new text.
  event.setCursorPosition(model.OffsetOf(model.Caret()));
  Send(event);
}

void MemoAnnounce::Removing(TMemo& memo, std::size_t rows) {
  if (!AccessibilityListening() || rows == 0) return;
  // From the front, a piece at a time: each event removes the text at offset 0.
  const MemoModel& model = memo.Model();
  // The start of the row after the removed ones, so that their line breaks count too.
  const int end = model.OffsetOf(MemoPos{rows, 0});
  // With end at 150000 and no pair on a cut, the pieces are 65536, 65536 and 18928 long.
  for (int done = 0; done < end;) {
    QString piece = model.ShownText(done, done + std::min(end - done, kRemovedPiece));
    // Offsets count UTF-16 units: a character outside the BMP, a surrogate
    // pair, goes whole into the next piece rather than split between two.
    if (piece.size() > 1 && piece.back().isHighSurrogate()) piece.chop(1);
    // Taken after the chop, so a held-back surrogate is read again next time, and before the move
    // empties piece. The size test above keeps the chop from leaving nothing, which would stall
    // the loop.
    const int length = static_cast<int>(piece.size());
    QAccessibleTextRemoveEvent event(&memo, 0, std::move(piece));
    event.setCursorPosition(0);
    Send(event);
    done += length;
  }
}

// Called after the model has changed, with the caret and anchor saved beforehand.
void MemoAnnounce::CaretMoved(TMemo& memo, MemoPos old_caret, MemoPos old_anchor) {
  if (!AccessibilityListening()) return;
  const MemoModel& model = memo.Model();
  const int caret = model.OffsetOf(model.Caret());
  const bool had_selection = old_caret != old_anchor;
  // Compares ordered ends, so direction does not matter: anchor 3 and caret 8 turned into anchor 8
  // and caret 3 send only the cursor event. A selection that collapses still counts as changed,
  // through had_selection, and is sent with equal ends; a plain caret move with nothing selected
  // before or after is not.
  const bool selection_changed =
      (had_selection || model.HasSelection()) &&
      (std::min(old_caret, old_anchor) != model.SelStart() || std::max(old_caret, old_anchor) != model.SelEnd());
  if (selection_changed) {
    QAccessibleTextSelectionEvent event(&memo, model.OffsetOf(model.SelStart()),
                                        model.OffsetOf(model.SelEnd()));
    event.setCursorPosition(caret);
    Send(event);
  }
  if (model.Caret() != old_caret) {
    QAccessibleTextCursorEvent event(&memo, caret);
    Send(event);
  }
}

}  // namespace tamberlo
