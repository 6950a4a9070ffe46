// What a screen reader gets from the main window through Qt's accessibility
// interfaces: the listing pane's text after a real scan, the level spin box's
// value, the status line's text, and the events that announce their changes.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui_test_main.h"
#include "test_trees.h"
#include "platform/gui/accessible_events.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

// The status line's texts when a scan starts, runs to its end and is stopped by the user.
const QString kStarted = QStringLiteral("Выполнение начато...");
const QString kFinished = QStringLiteral("Выполнение окончено");
const QString kStopped = QStringLiteral("Выполнение прервано");

/// One event as the platform bridge would have received it.
struct Heard {
  QAccessible::Event type = QAccessible::InvalidEvent;
  QObject* object = nullptr;
  int position = -1;  ///< change position, or the caret for caret moves
  QString removed, inserted;
  int start = -1, end = -1;  ///< selection
};

// The one list that Record, a free function with no object to keep state in, shares with the
// tests. It grows until somebody clears it, so a test that counts events clears it just before the
// step it measures.
std::vector<Heard>& Events() {
  static std::vector<Heard> events;
  return events;
}

// Copies what the checks need out of the event, which may be gone once the handler returns. The
// event's type decides which subclass it is cast to, so a new case must pair the type with the
// class Qt sends for it.
void Record(QAccessibleEvent* event) {
  Heard heard;
  heard.type = event->type();
  heard.object = event->object();
  switch (event->type()) {
    case QAccessible::TextInserted: {
      auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
      heard.position = e->changePosition();
      heard.inserted = e->textInserted();
      break;
    }
    case QAccessible::TextRemoved: {
      auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
      heard.position = e->changePosition();
      heard.removed = e->textRemoved();
      break;
    }
    // One event for a replacement, with both the old and the new text; the status line announces
    // itself this way.
    case QAccessible::TextUpdated: {
      auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
      heard.position = e->changePosition();
      heard.removed = e->textRemoved();
      heard.inserted = e->textInserted();
      break;
    }
    case QAccessible::TextCaretMoved:
      heard.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
      break;
    case QAccessible::TextSelectionChanged: {
      auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
      heard.start = e->selectionStart();
      heard.end = e->selectionEnd();
      break;
    }
    // The value is kept as text in inserted, so a change to 42 is checked against "42".
    case QAccessible::ValueChanged:
      heard.inserted = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
      break;
    // Other types are kept too, with just their type and object.
    default:
      break;
  }
  Events().push_back(heard);
}

// Returns copies in the order of arrival, so the result stays usable after Events() is cleared.
std::vector<Heard> EventsOf(QObject* object, QAccessible::Event type) {
  std::vector<Heard> found;
  for (const Heard& heard : Events())
    if (heard.object == object && heard.type == type) found.push_back(heard);
  return found;
}

// Ends the program when there is no interface, since callers use the result unchecked. QVERIFY
// would not compile here: it returns without a value, and this function has to return one.
QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  if (!accessible) qFatal("no accessible interface");
  return accessible;
}

QAccessibleTextInterface* TextOf(QObject* object) {
  QAccessibleTextInterface* text = Accessible(object)->textInterface();
  if (!text) qFatal("no text interface");
  return text;
}

// A stretch of text as the interface reports it, from start up to but not including end.
struct Piece {
  QString text;
  int start, end;
};

// Asks for the unit around offset. In "DISC\nMUSIC\n", offset 7 with LineBoundary gives "MUSIC\n"
// with start 5 and end 11.
Piece At(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType type) {
  Piece piece;
  piece.text = text->textAtOffset(offset, type, &piece.start, &piece.end);
  return piece;
}

}  // namespace

// Qt Test runs initTestCase() once, init() and cleanup() around each test, and cleanupTestCase()
// at the end. So the temporary tree and the event observer last for the whole run, while each test
// gets a new main window and an empty event list.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Listening, as a screen reader does: the pane describes its changes only then.
    listening_.emplace(Record);
    QVERIFY(temp_.isValid());
    disc_ = MakeDisc(temp_.path(), "disc");
  }
  void init() {
    // A new window per test, so the pane is empty and the spin box stands at its initial value
    // whatever the test before did.
    form_ = std::make_unique<TMainForm>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Drops what was announced while the window was being shown, so a test starts from no events.
    Events().clear();
  }
  void cleanup() { form_.reset(); }
  // Ends the listening after the last window is gone, so the observer outlives each form it hears.
  void cleanupTestCase() { listening_.reset(); }

  void paneTextIsTheListing();
  void caretAndSelectionFollowKeysAndMouse();
  void scanAnnouncesLinesInBatchesAndClearRemovesThem();
  void clearingALongListingAnnouncesItInPieces_data();
  void clearingALongListingAnnouncesItInPieces();
  void toolbarPanelReadsAsANamedToolBar();
  void spinBoxValueFollowsTypingSteppingAndSetting();
  void statusLineKeepsItsNameAndAnnouncesItsText();

 private:
  // Fills in the folder and the levels, starts the scan with a real click and runs the event loop
  // until the form is no longer scanning. A time-out after 60 seconds marks the test as failed but
  // returns only from this helper.
  void Scan(const QString& levels) {
    form_->edtFolderName->setText(disc_);
    form_->SpinEdit1->SetText(levels);
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return !form_->Scanning(); }, 60000));
    // The last batch's lines are announced once the drain that brought them is over.
    QCoreApplication::processEvents();
  }
  /// The pane's lines as the interface shows them: the separator as an empty line.
  QStringList ShownLines() const {
    // The pane stores a separator as a line of "\n\r"; with both characters removed it becomes the
    // empty string that the interface shows.
    QStringList lines;
    for (std::size_t i = 0; i < form_->Memo1->Count(); ++i)
      lines << QString::fromStdString(form_->Memo1->Line(i)).remove('\n').remove('\r');
    return lines;
  }

  QTemporaryDir temp_;
  QString disc_;
  std::unique_ptr<TMainForm> form_;
  // Optional, so that listening starts in initTestCase() and not when the test object is
  // constructed.
  std::optional<ScopedAccessibleEventObserver> listening_;
};

void AccessibilityTest::paneTextIsTheListing() {
  Scan("3");
  const QStringList lines = ShownLines();
  // An empty entry is the separator after a folder's files. MUSIC has its subfolder LIVE listed
  // before its own tracks, and the files of the root come last.
  QCOMPARE(lines, (QStringList{"DISC", "MUSIC", "LIVE", "concert", "", "track01", "track02", "",
                               "VIDEO", "clip", "", "autorun", "readme", ""}));
  QAccessibleInterface* pane = Accessible(form_->Memo1);
  QCOMPARE(pane->role(), QAccessible::EditableText);
  QCOMPARE(pane->text(QAccessible::Name), QStringLiteral("Содержимое папки"));
  QVERIFY(pane->state().readOnly && pane->state().multiLine);
  QAccessibleTextInterface* text = pane->textInterface();
  QVERIFY(text);

  // Each line ends with a line break, the last one too; join() puts breaks only between lines, so
  // one more is added.
  const QString whole = lines.join('\n') + '\n';
  QCOMPARE(text->characterCount(), whole.size());
  QCOMPARE(text->text(0, text->characterCount()), whole);
  // An end of -1 means up to the end of the text.
  QCOMPARE(text->text(0, -1), whole);
  // Every line by any offset inside it, its line break included.
  int start = 0;
  for (const QString& line : lines) {
    // The second offset is that of the line break itself, which belongs to the line it ends. For
    // DISC, offsets 0 and 4 both give "DISC\n" from 0 to 5, and the next line starts at 5.
    for (int offset : {start, start + static_cast<int>(line.size())}) {
      const Piece piece = At(text, offset, QAccessible::LineBoundary);
      QCOMPARE(piece.text, line + '\n');
      QCOMPARE(piece.start, start);
      QCOMPARE(piece.end, start + static_cast<int>(line.size()) + 1);
    }
    start += static_cast<int>(line.size()) + 1;
  }
  // Reading on from a line and back to it, by line, word and character.
  const int music = static_cast<int>(whole.indexOf("MUSIC"));
  Piece piece;
  piece.text = text->textAfterOffset(music, QAccessible::LineBoundary, &piece.start, &piece.end);
  QCOMPARE(piece.text, QStringLiteral("LIVE\n"));
  piece.text = text->textBeforeOffset(music, QAccessible::LineBoundary, &piece.start, &piece.end);
  QCOMPARE(piece.text, QStringLiteral("DISC\n"));
  QCOMPARE(piece.start, 0);
  // Nothing comes before the first line, so the answer is empty and not the first line again.
  piece.text = text->textBeforeOffset(0, QAccessible::LineBoundary, &piece.start, &piece.end);
  QCOMPARE(piece.text, QString());
  // MUSIC starts at offset 5, so offset 7 is inside the word, on its S.
  QCOMPARE(At(text, music + 2, QAccessible::WordBoundary).text, QStringLiteral("MUSIC"));
  QCOMPARE(At(text, music + 2, QAccessible::CharBoundary).text, QStringLiteral("S"));
  // The line break is a unit of its own between words, so the step after MUSIC lands on it and not
  // on LIVE.
  piece.text = text->textAfterOffset(music, QAccessible::WordBoundary, &piece.start, &piece.end);
  QCOMPARE(piece.text, QStringLiteral("\n"));
  // The offset just past the last character is a valid caret place but has no character.
  QCOMPARE(At(text, whole.size(), QAccessible::CharBoundary).text, QString());
  // Ten characters from offset 5: five of MUSIC, the line break and four of LIVE.
  QCOMPARE(text->text(music, music + 10), QStringLiteral("MUSIC\nLIVE"));

  // Mouse review: the character under a point, and the box of a character, agree.
  const QRect box = text->characterRect(music + 1);
  QVERIFY(box.isValid());
  // Both calls use screen coordinates. The centre of the box keeps clear of its edges, where a
  // neighbouring character could be meant.
  QCOMPARE(text->offsetAtPoint(box.center()), music + 1);
  // A point outside the pane belongs to no character, which is reported as -1.
  QCOMPARE(text->offsetAtPoint(form_->Memo1->mapToGlobal(QPoint(-5, -5))), -1);
}

void AccessibilityTest::caretAndSelectionFollowKeysAndMouse() {
  Scan("1");
  QAccessibleTextInterface* text = TextOf(form_->Memo1);
  const QString whole = text->text(0, -1);
  QCOMPARE(whole, QStringLiteral("DISC\nMUSIC\nVIDEO\nautorun\nreadme\n\n"));
  form_->Memo1->setFocus();
  // The scan and the focus change may have announced things of their own; without this the count
  // of three caret moves below would include them.
  Events().clear();

  QTest::keyClick(form_->Memo1, Qt::Key_Down);
  QTest::keyClick(form_->Memo1, Qt::Key_Down);
  QTest::keyClick(form_->Memo1, Qt::Key_End);
  // VIDEO starts at 5 + 6 = 11, so its end is 16, on the line break. Two steps down from the first
  // line reach it, and End goes to that offset.
  const int video_end = static_cast<int>(whole.indexOf("VIDEO")) + 5;
  QCOMPARE(text->cursorPosition(), video_end);
  Piece line = At(text, text->cursorPosition(), QAccessible::LineBoundary);
  QCOMPARE(line.text, QStringLiteral("VIDEO\n"));
  const auto moves = EventsOf(form_->Memo1, QAccessible::TextCaretMoved);
  // One announcement per key, and the last one tells the place where the caret now is.
  QCOMPARE(moves.size(), std::size_t{3});
  QCOMPARE(moves.back().position, video_end);

  Events().clear();
  QTest::keyClick(form_->Memo1, Qt::Key_A, Qt::ControlModifier);
  int start = -1, end = -1;
  QCOMPARE(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  QCOMPARE(start, 0);
  QCOMPARE(end, whole.size());
  auto selections = EventsOf(form_->Memo1, QAccessible::TextSelectionChanged);
  // Selecting everything is announced once, with the full range, although it covers many lines.
  QCOMPARE(selections.size(), std::size_t{1});
  QCOMPARE(selections[0].start, 0);
  QCOMPARE(selections[0].end, whole.size());

  // A drag from the start of the first row to the start of the third.
  QWidget* area = form_->Memo1->viewport();
  // Half a row down is the middle of the first row, and two and a half rows down the middle of the
  // third. At x = 2 the pointer is still before the middle of a row's first character.
  const int row = form_->Memo1->fontMetrics().lineSpacing();
  QTest::mousePress(area, Qt::LeftButton, {}, {2, row / 2});
  // Built by hand to say that the left button is held down during the move, which makes it a drag.
  // The button argument is NoButton because a move itself presses none.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2 * row + row / 2), area->mapToGlobal(QPointF(2, 2 * row + row / 2)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, {}, {2, 2 * row + row / 2});
  text->selection(0, &start, &end);
  // The selection ends before the first character of the third row, so it takes in the line break
  // after MUSIC.
  QCOMPARE(text->text(start, end), QStringLiteral("DISC\nMUSIC\n"));
  QCOMPARE(text->cursorPosition(), end);

  // Through the interface: the caret and the selection move as the keys would move them.
  Events().clear();
  // Offsets 5 to 10 are MUSIC without its line break; the pane's own SelectedText() has to agree
  // with what the interface reports.
  text->setSelection(0, 5, 10);
  text->selection(0, &start, &end);
  QCOMPARE(std::make_pair(start, end), std::make_pair(5, 10));
  QCOMPARE(form_->Memo1->SelectedText(), std::string("MUSIC"));
  selections = EventsOf(form_->Memo1, QAccessible::TextSelectionChanged);
  QCOMPARE(selections.size(), std::size_t{1});
  QCOMPARE(std::make_pair(selections[0].start, selections[0].end), std::make_pair(5, 10));
  text->removeSelection(0);
  QCOMPARE(text->selectionCount(), 0);
  // One character into the word, to show that the word around the caret is found and not just one
  // that starts there.
  text->setCursorPosition(whole.indexOf("readme") + 1);
  QCOMPARE(At(text, text->cursorPosition(), QAccessible::WordBoundary).text, QStringLiteral("readme"));
}

void AccessibilityTest::scanAnnouncesLinesInBatchesAndClearRemovesThem() {
  Scan("3");
  QAccessibleTextInterface* text = TextOf(form_->Memo1);
  const QString whole = text->text(0, -1);
  const auto inserts = EventsOf(form_->Memo1, QAccessible::TextInserted);
  QVERIFY(!inserts.empty());
  QVERIFY2(inserts.size() < form_->Memo1->Count(), "one announcement per batch, not per line");
  QString heard;
  for (const Heard& insert : inserts) {
    // Each batch has to start where the text heard so far ends. The reader can then build the
    // listing by appending, and a gap, an overlap or a wrong order fails here.
    QCOMPARE(insert.position, heard.size());
    heard += insert.inserted;
  }
  QCOMPARE(heard, whole);

  // The next scan clears the pane: the reader hears the whole old text go.
  Events().clear();
  Scan("1");
  const auto removals = EventsOf(form_->Memo1, QAccessible::TextRemoved);
  // This listing is short enough to go in a single removal; the test below covers long ones.
  QCOMPARE(removals.size(), std::size_t{1});
  QCOMPARE(removals[0].position, 0);
  QCOMPARE(removals[0].removed, whole);
  // The new listing is counted from 0 again, since the old text is gone by the time its first
  // batch is announced.
  QCOMPARE(EventsOf(form_->Memo1, QAccessible::TextInserted).front().position, 0);
}

// A listing of several pieces' worth goes in removals of at most 64K
// characters, each at offset 0, that together are the whole old text; the
// lines added after the last announcement were never heard and go unsaid.
void AccessibilityTest::clearingALongListingAnnouncesItInPieces_data() {
  QTest::addColumn<QByteArray>("first");
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("plain names") << QByteArray("track") << QByteArray("track ");
  // A character outside the BMP is two UTF-16 units; the first line puts one
  // across the first piece's end.
  QTest::newRow("a four-byte character at a piece's end")
      << QByteArray(64 * 1024 - 1, 'a') + "\xF0\x9F\x8E\xB5" << QByteArray("\xF0\x9F\x8E\xB5 ");
}

void AccessibilityTest::clearingALongListingAnnouncesItInPieces() {
  QFETCH(QByteArray, first);
  QFETCH(QByteArray, name);
  TMemo* pane = form_->Memo1;
  pane->Add(first.toStdString());
  for (int i = 1; i < 20000; ++i) pane->Add(i % 9 == 8 ? "\n\r" : name.toStdString() + std::to_string(i));
  // The lines are announced from the event loop and not by Add() itself, so the test has to let it
  // run before it reads the text.
  QVERIFY(QTest::qWaitFor([&] { return !EventsOf(pane, QAccessible::TextInserted).empty(); }));
  const QString whole = TextOf(pane)->text(0, -1);
  // More than two full pieces of text, so at least three removals have to come.
  QVERIFY(whole.size() > 2 * 64 * 1024);
  // No event loop runs between this Add() and Clear(), so the line is never announced. It is also
  // missing from whole, which was read before it, so the comparison below fails if its text turns
  // up in a removal.
  pane->Add("not yet heard");
  Events().clear();
  pane->Clear();
  const auto removals = EventsOf(pane, QAccessible::TextRemoved);
  QVERIFY(removals.size() >= 3);
  QString heard;
  for (const Heard& removal : removals) {
    // Each piece is taken off the front of what is left, so the next one starts at 0 again.
    QCOMPARE(removal.position, 0);
    QVERIFY(removal.removed.size() <= 64 * 1024);
    QVERIFY(!removal.removed.isEmpty());
    // In the second data row the first line is 65535 letters and then a surrogate pair at offsets
    // 65535 and 65536. A piece of the full 65536 units would cut the pair in two, so the first
    // piece has to stop short of the limit.
    QVERIFY2(!removal.removed.back().isHighSurrogate() && !removal.removed.front().isLowSurrogate(),
             "a piece ends at a character's end");
    heard += removal.removed;
  }
  QCOMPARE(heard, whole);
  QCOMPARE(TextOf(pane)->characterCount(), 0);
}

void AccessibilityTest::toolbarPanelReadsAsANamedToolBar() {
  QAccessibleInterface* panel = Accessible(form_->Panel1);
  QCOMPARE(panel->role(), QAccessible::ToolBar);
  QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Панель инструментов"));
  // Counts the panel's direct children, so adding or removing a control there changes this number.
  QCOMPARE(panel->childCount(), 4);
}

void AccessibilityTest::spinBoxValueFollowsTypingSteppingAndSetting() {
  TSpinEdit* spin = form_->SpinEdit1;
  QAccessibleInterface* box = Accessible(spin);
  QCOMPARE(box->role(), QAccessible::SpinBox);
  QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Количество уровней вложения"));
  QCOMPARE(box->text(QAccessible::Description), QStringLiteral("Количество уровней вложения сканирования"));
  QAccessibleValueInterface* value = box->valueInterface();
  QVERIFY(value);
  QCOMPARE(value->currentValue().toInt(), 1);
  QCOMPARE(value->minimumValue().toInt(), 1);
  QCOMPARE(value->maximumValue().toInt(), 255);
  QCOMPARE(value->minimumStepSize().toInt(), 1);
  QVERIFY(box->textInterface() && box->editableTextInterface());
  QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), QStringLiteral("1"));
  // The edit part is its one child; the arrow buttons are its actions.
  QCOMPARE(box->childCount(), 1);
  // Parent and child have to name each other, or a reader that walks down to the edit part could
  // not find its way back to the box.
  QCOMPARE(box->child(0)->object(), spin->Editor());
  QCOMPARE(box->child(0)->parent()->object(), spin);
  QVERIFY(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));

  spin->Editor()->setFocus();
  QTest::keyClick(spin->Editor(), Qt::Key_End);
  // Typed after the 1 that is already there, which makes 17 and does not replace it.
  QTest::keyClicks(spin->Editor(), "7");
  QCOMPARE(value->currentValue().toInt(), 17);
  // The keyboard focus is in the edit part, but the box as a whole has to report itself focused.
  QVERIFY(box->state().focused);
  QTest::keyClick(spin->Editor(), Qt::Key_Up);
  QCOMPARE(value->currentValue().toInt(), 18);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
  QCOMPARE(value->currentValue().toInt(), 17);
  // The actions do the same as the arrow buttons: 17 goes to 18 and back.
  box->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
  QCOMPARE(spin->Text(), QStringLiteral("18"));
  box->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
  QCOMPARE(spin->Text(), QStringLiteral("17"));
  // A text that is no number reads as the minimum.
  spin->SetText("+");
  QCOMPARE(value->currentValue().toInt(), 1);

  Events().clear();
  // Values outside 1 to 255 are brought to the nearer limit, so 300 becomes 255 and 0 becomes 1.
  value->setCurrentValue(300);
  QCOMPARE(spin->Text(), QStringLiteral("255"));
  value->setCurrentValue(0);
  QCOMPARE(spin->Text(), QStringLiteral("1"));
  value->setCurrentValue(42);
  QCOMPARE(spin->Text(), QStringLiteral("42"));
  const auto changes = EventsOf(spin, QAccessible::ValueChanged);
  // The value goes from 1 to 255, to 1 and to 42, so each of the three settings is a real change
  // and is announced once.
  QCOMPARE(changes.size(), std::size_t{3});
  QCOMPARE(changes.back().inserted, QStringLiteral("42"));
}

void AccessibilityTest::statusLineKeepsItsNameAndAnnouncesItsText() {
  TStatusBar* status = form_->StatusBar1;
  QAccessibleInterface* line = Accessible(status);
  QCOMPARE(line->role(), QAccessible::StatusBar);
  QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Строка состояния"));
  // The text is the value and the name stays fixed, so before the first scan the line has a name
  // but an empty value.
  QCOMPARE(line->text(QAccessible::Value), QString());
  QCOMPARE(line->textInterface()->characterCount(), 0);

  Scan("1");
  QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Строка состояния"));
  QCOMPARE(line->text(QAccessible::Value), kFinished);
  QCOMPARE(line->textInterface()->text(0, -1), kFinished);
  auto updates = EventsOf(status, QAccessible::TextUpdated);
  // Each update carries the text it replaces, so the two form a chain: nothing, started, finished.
  QCOMPARE(updates.size(), std::size_t{2});
  QCOMPARE(updates[0].removed, QString());
  QCOMPARE(updates[0].inserted, kStarted);
  QCOMPARE(updates[1].removed, kStarted);
  QCOMPARE(updates[1].inserted, kFinished);

  // A stopped scan: a tree deep and wide enough that the stop comes long before its end.
  const QString deep = temp_.path() + "/deep";
  QVERIFY(QDir().mkpath(deep));
  MakeWideTree(deep.toStdString(), 5, 5);
  Events().clear();
  form_->edtFolderName->setText(deep);
  // The largest level the box takes, so the depth limit does not end the scan early.
  form_->SpinEdit1->SetText("255");
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  // Waits for the first line in the pane, so that the stop button is pressed while the scan is
  // under way and not before it has begun.
  QVERIFY(QTest::qWaitFor([this] { return form_->Memo1->Count() > 0; }, 60000));
  QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !form_->Scanning(); }, 60000));
  QCOMPARE(line->text(QAccessible::Value), kStopped);
  updates = EventsOf(status, QAccessible::TextUpdated);
  // Just the start and the stop: a stopped scan must not announce that it finished as well.
  QCOMPARE(updates.size(), std::size_t{2});
  QCOMPARE(updates[1].inserted, kStopped);
  QCOMPARE(line->textInterface()->text(0, -1), kStopped);
}

}  // namespace tamberlo

// Supplies main() for this test class. The .moc file included after it is needed because a class
// with Q_OBJECT is defined in this .cc, and the code moc generates has to see that definition.
TAMBERLO_GUI_TEST_MAIN(tamberlo::AccessibilityTest)
#include "accessibility_test.moc"
