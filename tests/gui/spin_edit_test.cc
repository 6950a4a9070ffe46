// The level spin edit: its value rule, stepping, typing filter, paste, and
// what happens when the focus leaves it.
#include <QAccessible>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <memory>

#include "box_log.h"
#include "gui_test_main.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/spin_edit.h"

using namespace tamberlo;

namespace {

// The exit handler passes this text to ShowMessage, and the leaving test compares it with the
// recorded box.
const QString kBadLevel = QStringLiteral("Неверное значение параметра");

// A window with the level control and one other edit to take the focus, the
// exit handler of the main window, and a log of what happened in which order.
struct LevelWindow {
  // Declared first, so it is destroyed last, after steps, boxes and beeps are gone. The exit
  // handler appends to steps, so it must not run while the window tears down its children.
  QWidget window;
  // Owned by the window through the parent pointer, as is the other edit. A test may still delete
  // it early, because a destroyed QWidget takes itself off its parent's child list.
  TSpinEdit* spin = new TSpinEdit(1, 255, 1, &window);
  QLineEdit* other = new QLineEdit(&window);
  BoxLog boxes;
  QStringList steps;
  int beeps = 0;
  // Declared after beeps because its callback increments that counter: it starts observing once
  // the counter is initialised and stops before the counter goes away.
  ScopedBeepObserver beep_log{[this] { ++beeps; }};

  LevelWindow() {
    window.resize(200, 100);
    spin->move(16, 27);
    other->move(16, 60);
    // Logs the text before judging the value, so a test can tell whether the handler saw what was
    // typed or an already corrected text.
    spin->OnExit = [this] {
      steps << "exit sees " + spin->Text();
      if (spin->Value() > 255 || spin->Value() < 1) ShowMessage(kBadLevel);
    };
    window.show();
    window.activateWindow();
    // Focus tests mean nothing in an inactive window. A failing QVERIFY would only return from
    // this constructor and let the test carry on, whereas qFatal ends the run.
    if (!QTest::qWaitForWindowActive(&window)) qFatal("window not active");
  }

  QLineEdit* Edit() const { return spin->Editor(); }
  // The focus belongs to the inner editor, not to the spin edit around it. A failed comparison
  // here returns only from this helper; the calling test goes on, already marked as failed.
  void FocusEdit() {
    Edit()->setFocus();
    QCOMPARE_EQ(QApplication::focusWidget(), Edit());
  }
};

// Types each character as a key press; QTest knows only ASCII keys.
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      // Qt numbers letter keys by their upper-case code, while the event text keeps the typed
      // case: "д" goes out as the key of "Д" with the text "д". sendEvent delivers before it
      // returns, so the events can live on the stack.
      QKeyEvent press(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &press);
      QApplication::sendEvent(widget, &release);
    }
  }
}

}  // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// _data, so the two have to be renamed together.
class SpinEditTest : public QObject {
  Q_OBJECT
 private slots:
  void valueReadsTheTextWithoutChangingIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "12" << 12;
    QTest::newRow("beyond the maximum") << "300" << 300;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("hexadecimal") << "$1F" << 31;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("decimal separator") << "1.5" << 1;
    // The number must not wrap: cut to 32 bits it would read as 1215752191, not 1.
    QTest::newRow("beyond 32 bits") << "99999999999" << 1;
  }
  // Value() does not clamp, so 300 and -5 come back as they are. Text() is compared again after
  // the read because reading must not rewrite what the user typed.
  void valueReadsTheTextWithoutChangingIt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    TSpinEdit spin(1, 255, 1, nullptr);
    QCOMPARE(spin.Text(), QString("1"));
    spin.SetText(text);
    QCOMPARE(spin.Value(), value);
    QCOMPARE(spin.Text(), text);
  }

  void stepsClampToTheBoundsAsPlainDecimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stepped");
    QTest::newRow("up") << "7" << int(Qt::Key_Up) << "8";
    QTest::newRow("down") << "7" << int(Qt::Key_Down) << "6";
    QTest::newRow("up at the maximum") << "255" << int(Qt::Key_Up) << "255";
    QTest::newRow("down at the minimum") << "1" << int(Qt::Key_Down) << "1";
    // Empty text counts as 1, so up gives 2, while down gives 0, which is raised to the minimum 1.
    QTest::newRow("up on empty text") << "" << int(Qt::Key_Up) << "2";
    QTest::newRow("down on empty text") << "" << int(Qt::Key_Down) << "1";
    QTest::newRow("up on letters") << "abc" << int(Qt::Key_Up) << "2";
    // The step comes before the clamp: 300 goes to 299 and then to 255, just as -5 goes up to -4
    // and then to 1.
    QTest::newRow("down from beyond the maximum") << "300" << int(Qt::Key_Down) << "255";
    QTest::newRow("up from below the minimum") << "-5" << int(Qt::Key_Up) << "1";
    // Adding 1 here exceeds a 32-bit int. A wrapped result would be negative and end at 1, so 255
    // shows that the sum does not wrap; the next row checks the same at the other end.
    QTest::newRow("up from the 32-bit maximum") << "2147483647" << int(Qt::Key_Up) << "255";
    QTest::newRow("down from the 32-bit minimum") << "-2147483648" << int(Qt::Key_Down) << "1";
    // The leading space and the $ prefix are read as 16, and the step writes plain 17 without the
    // prefix.
    QTest::newRow("hexadecimal written back decimal") << " $10" << int(Qt::Key_Up) << "17";
  }
  // Each row runs twice, by arrow key and by button, with the text set again in between because
  // the first step has replaced it. Stepping against a bound is silent, hence no beeps.
  void stepsClampToTheBoundsAsPlainDecimal() {
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, stepped);
    LevelWindow level;
    QToolButton* button = key == Qt::Key_Up ? level.spin->UpButton() : level.spin->DownButton();

    level.spin->SetText(text);
    level.FocusEdit();
    QTest::keyClick(level.Edit(), Qt::Key(key));
    QCOMPARE(level.spin->Text(), stepped);

    level.spin->SetText(text);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(level.spin->Text(), stepped);
    QCOMPARE(level.beeps, 0);
  }

  void arrowButtonBringsTheFocusAndStepsOncePerClick() {
    LevelWindow level;
    level.other->setFocus();
    // The edit may have held the focus once the window became active, and moving it to the other
    // edit would then have logged an exit. Clearing leaves only what the arrow clicks cause.
    level.steps.clear();
    level.spin->SetText("10");
    QTest::mousePress(level.spin->UpButton(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), level.Edit());
    QCOMPARE(level.spin->Text(), QString("10"));  // the step comes on release
    QTest::mouseRelease(level.spin->UpButton(), Qt::LeftButton);
    QCOMPARE(level.spin->Text(), QString("11"));
    QTest::mouseClick(level.spin->DownButton(), Qt::LeftButton);
    QTest::mouseClick(level.spin->DownButton(), Qt::LeftButton);
    QCOMPARE(level.spin->Text(), QString("9"));
    // Taking the focus from the other edit ran no exit handler of the level control.
    QCOMPARE(level.steps, QStringList());
  }

  void holdingAnArrowButtonRepeats() {
    LevelWindow level;
    level.spin->SetText("10");
    QTest::mousePress(level.spin->UpButton(), Qt::LeftButton);
    QTest::qWait(800);  // past the 400 ms delay and several 100 ms repeats
    QTest::mouseRelease(level.spin->UpButton(), Qt::LeftButton);
    // Only a lower bound is checked, since the number of repeats within the wait depends on timer
    // accuracy. A single step would give 11, so 12 proves at least one repeat.
    QVERIFY2(level.spin->Value() >= 12, qPrintable(level.spin->Text()));
  }

  void typingTakesOnlyNumberCharactersAndBeepsOtherwise_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    // The filter judges single characters, not the whole number, so a sign in the middle is
    // accepted without a beep.
    QTest::newRow("digits and signs") << "+12-3" << "+12-3" << 0;
    QTest::newRow("decimal separator of the locale") << "1,5" << "1,5" << 0;  // Russian, as the interface
    QTest::newRow("letters") << "1a2B" << "12" << 2;
    // Space, $, x and * are refused with a beep each. A hexadecimal prefix thus cannot be typed,
    // although Value() reads one in text that was set.
    QTest::newRow("space and other signs") << " 1$x*" << "1" << 4;
    QTest::newRow("Cyrillic") << "5д" << "5" << 1;
  }
  void typingTakesOnlyNumberCharactersAndBeepsOtherwise() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    LevelWindow level;
    level.FocusEdit();
    // The control starts with the text "1", which would otherwise mix with the typed characters.
    level.Edit()->clear();
    Type(level.Edit(), typed);
    QCOMPARE(level.spin->Text(), text);
    QCOMPARE(level.beeps, beeps);
  }

  // Backspace at the end turns 123 into 12, then Home and Delete leave 2, all silently. Return and
  // the keypad's Enter beep once each and change nothing.
  void controlKeysPassAndEnterIsRefused() {
    LevelWindow level;
    level.FocusEdit();
    level.spin->SetText("123");
    level.Edit()->setCursorPosition(3);
    QTest::keyClick(level.Edit(), Qt::Key_Backspace);
    QTest::keyClick(level.Edit(), Qt::Key_Home);
    QTest::keyClick(level.Edit(), Qt::Key_Delete);
    QCOMPARE(level.spin->Text(), QString("2"));
    QCOMPARE(level.beeps, 0);
    QTest::keyClick(level.Edit(), Qt::Key_Return);
    QTest::keyClick(level.Edit(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(level.beeps, 2);
    QCOMPARE(level.spin->Text(), QString("2"));
  }

  // Modified letters type nothing: Alt and AltGr are refused like any other
  // character, Ctrl is a shortcut of the edit that inserts nothing itself.
  void modifiedLettersLeaveTheTextUnchanged_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");  // what the keyboard delivers with the key
    QTest::addColumn<int>("beeps");
    QTest::newRow("Alt+V") << int(Qt::Key_V) << int(Qt::AltModifier) << "v" << 1;
    QTest::newRow("Alt+Shift+X") << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier) << "X"
                                 << 1;
    // The digit alone would be accepted; it is the Alt modifier that gets it refused.
    QTest::newRow("Alt+digit") << int(Qt::Key_5) << int(Qt::AltModifier) << "5" << 1;
    QTest::newRow("AltGr+E on X11") << int(Qt::Key_E) << int(Qt::GroupSwitchModifier) << "€" << 1;
    // Ctrl and Alt together count as AltGr typing a character, so this beeps, while the Ctrl rows
    // below stay silent.
    QTest::newRow("AltGr+Q as Ctrl+Alt") << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::AltModifier)
                                         << "@" << 1;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02" << 0;
    QTest::newRow("Ctrl+letter with its letter") << int(Qt::Key_K) << int(Qt::ControlModifier) << "k"
                                                 << 0;
    QTest::newRow("Ctrl+Shift+letter") << int(Qt::Key_J) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                       << "J" << 0;
  }
  void modifiedLettersLeaveTheTextUnchanged() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    LevelWindow level;
    level.FocusEdit();
    level.spin->SetText("25");
    level.Edit()->setCursorPosition(2);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // The event text is given explicitly because the rows need pairs such as E with "€" or B with
    // a control code. The cursor stands at the end with nothing selected, so an inserted character
    // would show up after 25.
    QTest::sendKeyEvent(QTest::Click, level.Edit(), Qt::Key(key), text, mods);
    QCOMPARE(level.spin->Text(), QString("25"));
    QCOMPARE(level.beeps, beeps);
  }

  void editShortcutsStillWork() {
    LevelWindow level;
    level.FocusEdit();
    level.spin->SetText("25");
    QTest::keyClick(level.Edit(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(level.Edit()->selectedText(), QString("25"));
    // Emptied first, so that the 25 found afterwards can only come from the copy. The selection
    // made by Ctrl+A is still there for the paste, which therefore replaces the whole text.
    QApplication::clipboard()->clear();
    QTest::keyClick(level.Edit(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("25"));
    QApplication::clipboard()->setText("7");
    QTest::keyClick(level.Edit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(level.spin->Text(), QString("7"));
    QCOMPARE(level.beeps, 0);
  }

  void decimalSeparatorFollowsTheLocale() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // A failing QCOMPARE returns early, so the guard puts the default locale back on every way out
    // and later tests are not affected.
    auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    LevelWindow level;
    level.FocusEdit();
    level.Edit()->clear();
    // With the Russian locale the comma is taken and the full stop refused, which gives the one
    // beep.
    QTest::keyClicks(level.Edit(), "1,5.");
    QCOMPARE(level.spin->Text(), QString("1,5"));
    QCOMPARE(level.beeps, 1);
  }

  // Pasting bypasses the typing filter, so the control has to cope with text that no key press
  // could produce.
  void pastedTextIsNotFiltered() {
    LevelWindow level;
    level.FocusEdit();
    level.Edit()->selectAll();
    QApplication::clipboard()->setText("abc 99999999999");
    QTest::keyClick(level.Edit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(level.spin->Text(), QString("abc 99999999999"));
    QCOMPARE(level.beeps, 0);
  }

  void leavingRunsExitFirstThenCorrectsToTheNearerBound_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("after");
    QTest::newRow("0") << "0" << true << "1";
    QTest::newRow("-5") << "-5" << true << "1";
    QTest::newRow("300") << "300" << true << "255";
    // $100 is 256, one beyond the maximum, and the correction writes decimal 255.
    QTest::newRow("hexadecimal beyond") << "$100" << true << "255";
    QTest::newRow("1") << "1" << false << "1";
    QTest::newRow("255") << "255" << false << "255";
    // 31 lies within the bounds, so the text keeps its hexadecimal form; only an out-of-range
    // value is rewritten.
    QTest::newRow("hexadecimal inside") << "0x1F" << false << "0x1F";
    // This row and the three below hold text that yields no usable number and reads as 1. That is
    // within the bounds, so there is no message and no correction, and the text stays as it was.
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("lone sign") << "-" << false << "-";
    QTest::newRow("eleven digits") << "99999999999" << false << "99999999999";
    QTest::newRow("pasted letters") << "abc" << false << "abc";
  }
  void leavingRunsExitFirstThenCorrectsToTheNearerBound() {
    QFETCH(QString, text);
    QFETCH(bool, message);
    QFETCH(QString, after);
    LevelWindow level;
    level.FocusEdit();
    level.spin->SetText(text);
    // Moving the focus runs the exit handler and the correction before setFocus returns, so the
    // results can be checked at once.
    level.other->setFocus();

    QCOMPARE(level.steps, QStringList({"exit sees " + text}));
    QCOMPARE(level.boxes.boxes.size(), message ? 1u : 0u);
    if (message) {
      QCOMPARE(level.boxes.boxes[0].text, kBadLevel);
      QCOMPARE(level.boxes.boxes[0].kind, ShownMessage::Kind::Message);
    }
    QCOMPARE(level.spin->Text(), after);
  }

  void leavingByKeyboardOrMouseRunsExitEvenWithTheTextUnchanged() {
    LevelWindow level;
    level.FocusEdit();
    QTest::keyClick(level.Edit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), level.other);
    level.FocusEdit();
    QTest::mouseClick(level.other, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), level.other);
    // One entry for Tab and one for the mouse click: the handler runs on every leaving, not only
    // after an edit.
    QCOMPARE(level.steps, QStringList({"exit sees 1", "exit sees 1"}));
  }

  // Losing window activation must neither run the handler nor correct the 0. The real leaving at
  // the end then logs a single exit and corrects to 1.
  void switchingToAnotherWindowIsNoLeaving() {
    LevelWindow level;
    level.FocusEdit();
    level.spin->SetText("0");
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    level.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&level.window));
    QCOMPARE(QApplication::focusWidget(), level.Edit());
    QCOMPARE(level.steps, QStringList());
    QCOMPARE(level.spin->Text(), QString("0"));

    level.other->setFocus();
    QCOMPARE(level.steps, QStringList({"exit sees 0"}));
    QCOMPARE(level.spin->Text(), QString("1"));
  }

  void errorInTheExitHandlerIsShownAndTheTextStays() {
    LevelWindow level;
    // Replaces the logging handler. The correction follows the handler, so the exception skips it
    // and 300 stays, while the focus still moves to the other edit.
    level.spin->OnExit = [] { throw EInvalidOperation("Cannot focus a disabled or invisible window"); };
    level.FocusEdit();
    level.spin->SetText("300");
    level.other->setFocus();
    QCOMPARE(QApplication::focusWidget(), level.other);
    QCOMPARE(level.boxes.boxes.size(), 1u);
    QCOMPARE(level.boxes.boxes[0].kind, ShownMessage::Kind::Error);
    QCOMPARE(level.spin->Text(), QString("300"));
  }

  void destroyingTheFocusedControlRunsNoExit() {
    // Declared outside the block because the handler holds a reference to it and the window is
    // destroyed at the block's end.
    bool exited = false;
    {
      LevelWindow level;
      level.spin->OnExit = [&] { exited = true; };
      level.FocusEdit();
      delete level.spin;
    }
    QVERIFY(!exited);
  }

  void editPartIsNamedByTheHint() {
    TSpinEdit spin(1, 255, 1, nullptr);
    spin.setToolTip("Количество уровней вложения сканирования");
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(spin.Editor());
    QVERIFY(edit);
    // The hint is set on the outer control after construction, yet the inner editor has to report
    // it as its accessible name.
    QCOMPARE(edit->text(QAccessible::Name), QString("Количество уровней вложения сканирования"));
    // A button that took the focus itself would draw it from the editor on each click and run the
    // exit handler.
    QCOMPARE(spin.UpButton()->focusPolicy(), Qt::NoFocus);
    QVERIFY(!QAccessible::queryAccessibleInterface(spin.UpButton())->text(QAccessible::Name).isEmpty());
  }
};

TAMBERLO_GUI_TEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
