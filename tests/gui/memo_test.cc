// The listing pane: lines kept byte for byte, copy, keyboard and mouse
// selection, read-only input, scroll ranges, drawing and accessibility.
#include <QAccessible>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui_test_main.h"
#include "platform/core/exceptions.h"
#include "platform/gui/pane/memo.h"

// Drives a text pane through its own calls, synthetic key and mouse events, the clipboard and the
// accessibility interface, and compares the results with text the tests build themselves. The
// helpers build a shown, focused pane from a list of byte strings and give the expected form of
// that list, with CR LF after each line. Stored and copied text is compared as bytes, since
// decoding would hide changes to invalid UTF-8. Accessibility text is compared as UTF-16 with a
// bare LF after each line. The clipboard is state shared between tests, so it is reset before each
// one.
Q_DECLARE_METATYPE(std::vector<QKeyCombination>)

namespace tamberlo {

namespace {

// LF CR is the reverse of the CR LF that ends a line, so a separator line reads "\n\r\r\n" in the
// joined text.
const char kSeparator[] = "\n\r";
const std::string kCyrillic = "\xD0\x9C\xD0\xA3\xD0\x97\xD0\xAB\xD0\x9A\xD0\x90";  // "МУЗЫКА"
// The literal is split because a hex escape takes in as many hex digits as follow: "\xFFab" would
// be one escape, not the byte FF and two letters. The result is four bytes, FF 'a' 'b' C0, of
// which the first and last are not valid UTF-8.
const std::string kInvalid = "\xFF" "ab\xC0";

using Lines = std::vector<std::string>;
using Keys = std::vector<QKeyCombination>;

// The last line gets its CR LF too, an empty line adds just "\r\n", and an empty list gives an
// empty string.
std::string Joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The caller owns the pane, which has no parent. A window that is not exposed in time gives a
// warning here, and the test goes on.
std::unique_ptr<TMemo> ShownMemo(const Lines& lines) {
  auto memo = std::make_unique<TMemo>(nullptr);
  memo->resize(556, 134);
  for (const auto& line : lines) memo->Add(line);
  memo->show();
  memo->activateWindow();
  memo->setFocus();
  if (!QTest::qWaitForWindowExposed(memo.get())) qWarning("memo window not exposed");
  QCoreApplication::processEvents();
  return memo;
}

// Asks for the UTF-8 format by name to get the raw bytes; text() would turn invalid ones into
// U+FFFD. The result is empty when the clipboard lacks this format.
QByteArray ClipboardBytes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->data(QStringLiteral("text/plain;charset=utf-8")) : QByteArray();
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The middle of a row in viewport coordinates, valid while the view is scrolled to the top. With a
// line spacing of 16, row 2 gives 32 + 8 = 40.
int RowY(const TMemo& memo, int row) {
  return row * memo.fontMetrics().lineSpacing() + memo.fontMetrics().lineSpacing() / 2;
}

// Delivers the event at once, without the event queue. A move is caused by no button, so its
// button is NoButton, while buttons tells which are held; a release of the last button therefore
// passes NoButton there.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, target->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

class MemoTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before each test function and each data row, so "kept" is on the clipboard
  // unless the test itself replaces it.
  void init() { QGuiApplication::clipboard()->setText(QStringLiteral("kept")); }

  void selectAllCopiesTheWholeTextByteForByte() {
    Lines lines = {"E:", "MUSIC", kCyrillic, kInvalid, kSeparator, "", "readme", kSeparator};
    // Every tenth line, beginning with i = 0, is a separator: 900 of the 9000. With the eight
    // lines above, the pane holds 9008.
    for (int i = 0; i < 9000; ++i) lines.push_back(i % 10 ? "track" + std::to_string(i) : kSeparator);
    auto memo = ShownMemo(lines);
    QCOMPARE(memo->Count(), lines.size());
    QCOMPARE(memo->Line(3), kInvalid);
    QCOMPARE(memo->Text(), Joined(lines));
    // Valid indexes end at Count() - 1, so the count itself is the first one that must throw.
    QVERIFY_THROWS_EXCEPTION(ERangeError, memo->Line(lines.size()));

    memo->SelectAll();
    memo->CopyToClipboard();
    QCOMPARE(ClipboardBytes(), Bytes(Joined(lines)));
    // The decoded text has U+FFFD for each invalid byte, so this comparison could not show that
    // the bytes were kept; the one before it does.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(Bytes(Joined(lines))));
    QCOMPARE(memo->SelectedText(), Joined(lines));

    // The selection holds the lines there were at the time; lines added
    // later are not selected, and a new select-all takes them in.
    memo->Add("later");
    QCOMPARE(memo->SelectedText(), Joined(lines));
    memo->SelectAll();
    QCOMPARE(memo->SelectedText(), Joined(lines) + "later\r\n");
  }

  void anEmptySelectionLeavesTheClipboardAlone() {
    auto memo = ShownMemo({});
    memo->SelectAll();
    memo->CopyToClipboard();
    // The shortcut and the direct call are both tried, as either could overwrite the clipboard
    // with an empty string.
    QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    memo->Add("line");  // lines, but nothing selected
    QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
    memo->CopyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    memo->SelectAll();
    memo->Clear();  // clearing drops the selection with the lines
    QCOMPARE(memo->SelectedText(), std::string());
    memo->CopyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  void keyboardSelection_data() {
    // The key sequences play on the seven lines that keyboardSelection adds, starting at the
    // beginning of "E:". Below the separator there is one more, empty row, after the last CR LF;
    // Ctrl+End goes there.
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QByteArray>("selected");
    const auto shift = Qt::ShiftModifier;
    QTest::newRow("shift+down twice") << Keys{shift | Qt::Key_Down, shift | Qt::Key_Down}
                                      << QByteArray("E:\r\nMUSIC\r\n");
    QTest::newRow("shift+end then back one")
        << Keys{Qt::Key_Down, shift | Qt::Key_End, shift | Qt::Key_Left}
        << QByteArray("MUSI");
    QTest::newRow("two Cyrillic letters")
        << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, shift | Qt::Key_Right,
                               shift | Qt::Key_Right}
        << QByteArray("\xD0\xA3\xD0\x97");
    // FF counts as one step to the right and 'a' as the next, so two presses select two bytes.
    QTest::newRow("an invalid byte is one character")
        << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, shift | Qt::Key_Right,
                               shift | Qt::Key_Right}
        << QByteArray("\xFF" "a");
    // Right passes the 'a'. The next single step must take the tab, the 'b' and the 01 byte
    // together, since the caret has no stop beside a character that is not shown.
    QTest::newRow("hidden control characters go with their neighbours")
        << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right,
                shift | Qt::Key_Right}
        << QByteArray("\tb\x01");
    QTest::newRow("the separator is a line of its own")
        << Keys{Qt::ControlModifier | Qt::Key_End, Qt::Key_Up, shift | Qt::Key_Down}
        << QByteArray("\n\r\r\n");
    // The anchor is the empty last row. Two steps up reach the start of "readme", so the selection
    // covers that line and the separator, each with its CR LF.
    QTest::newRow("up keeps the selection's anchor")
        << Keys{Qt::ControlModifier | Qt::Key_End, shift | Qt::Key_Up,
                               shift | Qt::Key_Up}
        << QByteArray("readme\r\n\n\r\r\n");
    QTest::newRow("ctrl+a") << Keys{Qt::ControlModifier | Qt::Key_A}
                            << Bytes(Joined({"E:", "MUSIC", kCyrillic, kInvalid, "a\tb\x01", "readme", kSeparator}));
    QTest::newRow("a move without shift drops the selection")
        << Keys{shift | Qt::Key_Down, Qt::Key_Down} << QByteArray();
  }

  void keyboardSelection() {
    QFETCH(Keys, keys);
    QFETCH(QByteArray, selected);
    auto memo = ShownMemo({"E:", "MUSIC", kCyrillic, kInvalid, "a\tb\x01", "readme", kSeparator});
    for (QKeyCombination key : keys) QTest::keyClick(memo.get(), key.key(), key.keyboardModifiers());
    QCOMPARE(Bytes(memo->SelectedText()), selected);

    QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
    // When nothing is selected the clipboard still holds the text set by init, which does not
    // offer the UTF-8 format by that name, so empty bytes are expected.
    QCOMPARE(ClipboardBytes(), selected.isEmpty() ? QByteArray() : selected);
    if (!selected.isEmpty()) {
      // Without this reset, the bytes left by Ctrl+C would let the Ctrl+Insert check pass even if
      // that key did nothing.
      QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
      QTest::keyClick(memo.get(), Qt::Key_Insert, Qt::ControlModifier);
      QCOMPARE(ClipboardBytes(), selected);
    }
  }

  void typingChangesNothing() {
    const Lines lines = {"E:", kSeparator};
    auto memo = ShownMemo(lines);
    // Gives the two paste shortcuts something to insert, so that unchanged lines prove they were
    // ignored.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(memo.get(), "xyz");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space})
      QTest::keyClick(memo.get(), key);
    QTest::keyClick(memo.get(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo.get(), Qt::Key_Insert, Qt::ShiftModifier);
    // Cut and Delete need a selection; without one they would have nothing to remove and the check
    // would prove little.
    memo->SelectAll();
    QTest::keyClick(memo.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(memo.get(), Qt::Key_Delete);
    QCOMPARE(memo->Count(), lines.size());
    QCOMPARE(memo->Text(), Joined(lines));
  }

  void mouseClickDragAndDoubleClick() {
    auto memo = ShownMemo({"hello world", "second", "third"});
    QWidget* area = memo->viewport();
    const int left = 2;  // the text's left margin
    SendMouse(area, QEvent::MouseButtonPress, {left, RowY(*memo, 0)}, Qt::LeftButton);
    // The drag ends at the left edge of row 2, so the selection takes in the line ends of rows 0
    // and 1 and nothing of "third".
    SendMouse(area, QEvent::MouseMove, {left, RowY(*memo, 2)}, Qt::LeftButton);
    SendMouse(area, QEvent::MouseButtonRelease, {left, RowY(*memo, 2)}, Qt::NoButton);
    QCOMPARE(memo->SelectedText(), std::string("hello world\r\nsecond\r\n"));

    QTest::mouseClick(area, Qt::LeftButton, {}, {left, RowY(*memo, 1)});
    QCOMPARE(memo->SelectedText(), std::string());
    // Also shows where the click put the caret: the selection runs from the start of row 1 to its
    // end, without the CR LF.
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(memo->SelectedText(), std::string("second"));

    // This x falls inside "world", after its first two letters, so the double click has to extend
    // the selection both ways and stop at the space.
    const int in_world = left + memo->fontMetrics().horizontalAdvance(QStringLiteral("hello wo"));
    QTest::mouseDClick(area, Qt::LeftButton, {}, {in_world, RowY(*memo, 0)});
    QCOMPARE(memo->SelectedText(), std::string("world"));
  }

  void scrollRangesFollowTheLinesWithoutMovingTheView() {
    auto memo = ShownMemo({"short"});
    QScrollBar* vertical = memo->verticalScrollBar();
    QScrollBar* horizontal = memo->horizontalScrollBar();
    QCOMPARE(horizontal->maximum(), 0);
    QCOMPARE(vertical->maximum(), 0);

    const std::string wide(400, 'W');
    for (int i = 0; i < 1000; ++i) memo->Add(i == 500 ? wide : "track" + std::to_string(i));
    const int wide_pixels = memo->fontMetrics().horizontalAdvance(QString::fromStdString(wide));
    // Integer division drops a row that is partly visible. With a viewport 130 high and a spacing
    // of 16, 8 rows fit, and the maximum expected below is 1002 - 8 = 994.
    const int rows_shown = memo->viewport()->height() / memo->fontMetrics().lineSpacing();
    // 1001 lines and the empty row after the last CR LF
    QTRY_COMPARE(vertical->maximum(), 1002 - rows_shown);
    // A lower bound, because the range may also include margins around the text.
    QVERIFY2(horizontal->maximum() >= wide_pixels - memo->viewport()->width(),
             qPrintable(QString::number(horizontal->maximum())));
    QCOMPARE(vertical->value(), 0);  // adding does not scroll

    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(vertical->value(), vertical->maximum());
    QTest::keyClick(memo.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(vertical->value(), 0);

    memo->Clear();
    // Compared without waiting, unlike after the additions, so Clear has to reset both ranges
    // before it returns.
    QCOMPARE(vertical->maximum(), 0);
    QCOMPARE(horizontal->maximum(), 0);
  }

  void drawsOnAnEditsBackgroundWithTheSeparatorBlank() {
    QWidget form;
    QPalette grey = form.palette();
    // A grey window colour makes a pane that paints with its parent's background differ from the
    // white expected below.
    grey.setColor(QPalette::Window, QColor(212, 208, 200));
    form.setPalette(grey);
    // The form is the parent and deletes the pane when it goes out of scope.
    auto* memo = new TMemo(&form);
    memo->setGeometry(0, 0, 300, 100);
    memo->Add("MUSIC");
    memo->Add(kSeparator);
    form.resize(300, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    memo->clearFocus();  // no caret in the picture

    const QImage image = memo->viewport()->grab().toImage();
    const QRgb base = memo->palette().color(QPalette::Base).rgb();
    QCOMPARE(base, QColor(Qt::white).rgb());
    const int height = memo->fontMetrics().lineSpacing();
    // True if any pixel in the row's band differs from the background. With a height of 16, row 1
    // covers y from 16 to 31.
    auto inked = [&](int row) {
      for (int y = row * height; y < (row + 1) * height; ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) != base) return true;
      return false;
    };
    QVERIFY(inked(0));
    // The LF and CR must leave no mark, not even a placeholder glyph.
    QVERIFY(!inked(1));
  }

  void accessibleAsReadOnlyText() {
    auto memo = ShownMemo({"E:", kSeparator, kCyrillic});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().focusable);
    // The test sets no name, so the pane has to supply one.
    QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
    // Lines end in a bare LF here, and the separator shows as an empty line, hence the two LFs
    // after "E:".
    QCOMPARE(accessible->text(QAccessible::Value),
             QStringLiteral("E:\n\n") + QString::fromUtf8(kCyrillic.c_str()) + QStringLiteral("\n"));
  }

  // Offsets count shown characters: a Cyrillic letter is one, a character
  // beyond the basic plane two, an invalid byte one U+FFFD, and the
  // separator's LF CR nothing.
  void textOffsetsCountShownCharacters() {
    const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, a surrogate pair in UTF-16
    auto memo = ShownMemo({"E:", kSeparator, kCyrillic, kInvalid, "a" + clef + "b", "x y"});
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(memo.get())->textInterface();
    QVERIFY(text);
    // Offsets used below: the separator's LF is at 3, the Cyrillic word starts at 4, the surrogate
    // pair takes 17 and 18, "x y" starts at 21, and the size is 25.
    const QString shown = QStringLiteral("E:\n\n") + QString::fromUtf8(kCyrillic.c_str()) +
                          QStringLiteral("\n\uFFFDab\uFFFD\na") + QString::fromUcs4(U"\U0001D11E") +
                          QStringLiteral("b\nx y\n");
    QCOMPARE(text->characterCount(), shown.size());
    QCOMPARE(text->text(0, -1), shown);
    // Some ranges begin or end at offset 18, between the two surrogates; they must return the lone
    // half, as QString::mid does.
    for (int start = 0; start <= shown.size(); ++start)
      for (int end = start; end <= shown.size(); end += 3)
        QCOMPARE(text->text(start, end), shown.mid(start, end - start));

    int start = -1, end = -1;
    const int pair = static_cast<int>(shown.indexOf(QChar::fromUcs2(0xD834)));
    // An offset on the second half of the pair must still give the whole character, 17 up to 19.
    QCOMPARE(text->textAtOffset(pair + 1, QAccessible::CharBoundary, &start, &end).size(), 2);
    QCOMPARE(std::make_pair(start, end), std::make_pair(pair, pair + 2));
    QCOMPARE(text->textAtOffset(4, QAccessible::LineBoundary, &start, &end),
             QString::fromUtf8(kCyrillic.c_str()) + '\n');
    QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), QStringLiteral("\n"));
    const int x = static_cast<int>(shown.indexOf("x y"));
    QCOMPARE(text->textAtOffset(x + 2, QAccessible::WordBoundary, &start, &end), QStringLiteral("y"));
    QCOMPARE(text->textBeforeOffset(x + 2, QAccessible::WordBoundary, &start, &end), QStringLiteral(" "));
    // x + 4 is 25, the end of the text, so no line follows.
    QCOMPARE(text->textAfterOffset(x + 4, QAccessible::LineBoundary, &start, &end), QString());
    QCOMPARE(text->textAtOffset(0, QAccessible::NoBoundary, &start, &end), shown);

    // Offsets 4 to 19 run from the Cyrillic word through the clef. The selected text is the stored
    // bytes, with CR LF and the original invalid bytes instead of U+FFFD.
    text->setSelection(0, 4, pair + 2);
    QCOMPARE(memo->SelectedText(), kCyrillic + "\r\n" + kInvalid + "\r\na" + clef);
    // The interface obtained before Clear is used again after it, so it must not keep counts or a
    // caret position from the old lines.
    memo->Clear();
    QCOMPARE(text->characterCount(), 0);
    QCOMPARE(text->text(0, -1), QString());
    QCOMPARE(text->cursorPosition(), 0);
  }

  // The pane benchmark's size: answers from the far end come from the line
  // store, right, and the lines added after a query are counted in the next.
  void millionLinesAnswerFromTheFarEnd() {
    auto memo = ShownMemo({});
    std::size_t characters = 0;
    for (std::size_t i = 0; i < 1000000; ++i) {
      const std::string line = i % 21 == 20 ? std::string(kSeparator) : "track" + std::to_string(i % 10000);
      memo->Add(line);
      // A separator adds just its line break; the other lines are ASCII, so their byte size equals
      // their shown length.
      characters += (i % 21 == 20 ? 0 : line.size()) + 1;
    }
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(memo.get())->textInterface();
    QCOMPARE(static_cast<std::size_t>(text->characterCount()), characters);
    int start = -1, end = -1;
    // Line 999999 is "track9999", 999998 a separator.
    const int last = text->characterCount() - 10;
    // last + 9 is the LF itself, which still belongs to the line it ends.
    QCOMPARE(text->textAtOffset(last + 9, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("track9999\n"));
    QCOMPARE(start, last);
    QCOMPARE(text->textBeforeOffset(last, QAccessible::LineBoundary, &start, &end), QStringLiteral("\n"));
    QCOMPARE(std::make_pair(start, end), std::make_pair(last - 1, last));

    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End goes to the empty row after the final LF, one past the last character; Up then
    // lands at the start of "track9999".
    QCOMPARE(text->cursorPosition(), text->characterCount());
    QTest::keyClick(memo.get(), Qt::Key_Up);
    QCOMPARE(text->cursorPosition(), last);
    // A round trip in screen coordinates: the centre of the box of the 'a' in "track9999" must map
    // back to that letter's offset.
    const QRect box = text->characterRect(last + 2);
    QCOMPARE(text->offsetAtPoint(box.center()), last + 2);
    const QPoint bottom = memo->viewport()->mapToGlobal(QPoint(4, memo->viewport()->height() - 2));
    const int near_bottom = text->offsetAtPoint(bottom);
    // The view ends with the last few lines and the empty row after them.
    QVERIFY2(near_bottom > last - 100 && near_bottom <= text->characterCount(),
             qPrintable(QString::number(near_bottom)));

    memo->Add("after");
    // Five letters and an LF. Reading from the old count to the end must then give exactly the new
    // line.
    QCOMPARE(text->characterCount(), static_cast<int>(characters) + 6);
    QCOMPARE(text->text(static_cast<int>(characters), -1), QStringLiteral("after\n"));
  }
};

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::MemoTest)
#include "memo_test.moc"
