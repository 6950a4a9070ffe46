// The basic controls: the check box and radio button cascade rules, buttons,
// picture buttons, focus by code, the list box and the status bar.
#include <QAccessible>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

#include "box_log.h"
#include "gui_test_main.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/list_box.h"
#include "platform/gui/status_bar.h"

using namespace tamberlo;

namespace {

// Focus checks and key events depend on the window being active, as QApplication::focusWidget()
// names only a control of the active window. QVERIFY returns on failure, so this must be a void
// function, and that return ends the helper, not the test that called it.
void ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
}

// A 16 x 16 picture: blue, with the given corner colour at the bottom-left
// and at (7, 3), and the other colour at the top-left.
QImage Picture(QRgb bottom_left, QRgb other) {
  // In an indexed image setPixel() takes a place in the colour table, not a colour: 0 is
  // bottom_left, 1 is other and 2 is blue.
  QImage image(16, 16, QImage::Format_Indexed8);
  image.setColorTable({bottom_left, other, qRgb(0, 0, 255)});
  // The fill has to come before the single pixels, which it would otherwise paint over.
  image.fill(2);
  image.setPixel(0, 15, 0);
  image.setPixel(7, 3, 0);
  image.setPixel(0, 0, 1);
  return image;
}

// Never gives null: qFatal() ends the program first, so callers use the result unchecked. Qt keeps
// ownership of the interface, and callers must not delete it.
QAccessibleInterface* Accessible(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (!accessible) qFatal("no accessible interface");
  return accessible;
}

// The right-most column that holds a pixel darker than the background.
int RightmostInk(const QImage& image) {
  // The top-right pixel stands for the background, so the text measured must leave that corner
  // free. A pixel counts as ink when it is more than 80 grey levels darker: on a background of
  // 240, anything below 160.
  const int background = qGray(image.pixel(image.width() - 1, 0));
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (background - qGray(image.pixel(x, y)) > 80) return x;
  // No ink at all, which an empty status bar is expected to give.
  return -1;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. Tests about handlers write every call into a list of strings
// and compare the whole list, so a missing, extra or misplaced call fails. Changes made by code go
// through RunHandler where the test is about handlers; the user's input is sent as mouse and key
// events to a shown, active window.
class ControlsTest : public QObject {
  Q_OBJECT
 private slots:
  void checkBoxSetFromCodeRunsClickNestedOnlyOnChange() {
    QWidget window;
    TCheckBox box("Только папки", &window);
    QStringList steps;
    // The bool is formatted as a number, so a ticked box logs "click 1" and a cleared one "click
    // 0".
    box.OnClick = [&] { steps << QString("click %1").arg(box.Checked()); };

    RunHandler([&] {
      steps << "outer";
      box.SetChecked(true);
      steps << "after set";
      box.SetChecked(true);
      steps << "after same value";
      box.SetChecked(false);
    });
    // "click 1" stands between "outer" and "after set" because OnClick runs inside SetChecked,
    // before it returns. Setting true a second time changes nothing and logs nothing.
    QCOMPARE(steps, QStringList({"outer", "click 1", "after set", "after same value", "click 0"}));
  }

  void checkBoxesExcludingEachOtherCascadeOnUserInput() {
    QWidget window;
    TCheckBox folders("Только папки", &window);
    TCheckBox files("Только файлы", &window);
    folders.setGeometry(8, 16, 100, 17);
    files.setGeometry(8, 40, 100, 17);
    files.SetChecked(true);  // a start value: no handler yet
    QStringList steps;
    folders.OnClick = [&] {
      steps << QString("folders %1 begin").arg(folders.Checked());
      // Only a box that has just been turned on clears the other. The cleared box runs its own
      // handler with Checked() false, and this condition ends the cascade there.
      if (folders.Checked()) files.SetChecked(false);
      steps << "folders end";
    };
    files.OnClick = [&] {
      steps << QString("files %1 begin").arg(files.Checked());
      if (files.Checked()) folders.SetChecked(false);
      steps << "files end";
    };
    ShowActive(&window);

    QTest::mouseClick(&folders, Qt::LeftButton);
    // The click turns folders on, its handler clears files, and the whole files handler runs
    // before folders goes on to its end.
    QCOMPARE(steps, QStringList({"folders 1 begin", "files 0 begin", "files end", "folders end"}));
    QVERIFY(folders.Checked() && !files.Checked());

    steps.clear();
    files.setFocus();
    QTest::keyClick(&files, Qt::Key_Space);
    QCOMPARE(steps, QStringList({"files 1 begin", "folders 0 begin", "folders end", "files end"}));
    QVERIFY(!folders.Checked() && files.Checked());
  }

  void errorInNestedClickAbortsTheOuterHandlerAndIsShownOnce() {
    BoxLog log;
    QWidget window;
    TCheckBox box("Только файлы", &window);
    box.setGeometry(8, 16, 100, 17);
    box.OnClick = [] { throw EInOutError(103, "File not open"); };
    bool outer_went_on = false;

    // The exception leaves box.OnClick, passes through SetChecked and ends this lambda, so the
    // line after SetChecked is never reached. RunHandler keeps it from reaching the test.
    RunHandler([&] {
      box.SetChecked(true);
      outer_went_on = true;
    });
    QVERIFY(!outer_went_on);
    // The tick was set before OnClick ran, and the error does not take it back.
    QVERIFY(box.Checked());
    // One box, although the error passed through two handlers: only the outermost level shows it.
    // The text shown ends with a full stop that the exception's message lacks.
    QCOMPARE(log.boxes.size(), 1u);
    QCOMPARE(log.boxes[0].text, QString("File not open."));

    // The program goes on: a click by the user is outermost and shown by itself.
    ShowActive(&window);
    QTest::mouseClick(&box, Qt::LeftButton);
    // The box was still ticked from the first part, so the user's click clears it and runs the
    // throwing handler again.
    QVERIFY(!box.Checked());
    QCOMPARE(log.boxes.size(), 2u);
  }

  void radioButtonRunsOnlyTheNewlyChosenHandler() {
    QWidget page;
    TRadioButton all("Все файлы", &page);
    TRadioButton chosen_types("Выбрать тип(ы) файлов", &page);
    all.setGeometry(16, 24, 137, 17);
    chosen_types.setGeometry(16, 40, 137, 17);
    // Chosen before the handlers are assigned, so this start value leaves no entry in steps.
    all.SetChecked(true);
    QStringList steps;
    all.OnClick = [&] { steps << "all"; };
    chosen_types.OnClick = [&] { steps << "types"; };
    ShowActive(&page);

    QTest::mouseClick(&all, Qt::LeftButton);  // already chosen
    QCOMPARE(steps, QStringList());
    QTest::mouseClick(&chosen_types, Qt::LeftButton);
    QCOMPARE(steps, QStringList({"types"}));
    // The button that lost the choice is turned off without its handler running: steps holds
    // "types" alone.
    QVERIFY(!all.Checked());
    QTest::mouseClick(&chosen_types, Qt::LeftButton);
    QCOMPARE(steps, QStringList({"types"}));
    RunHandler([&] { all.SetChecked(true); });
    QCOMPARE(steps, QStringList({"types", "all"}));
    QVERIFY(!chosen_types.Checked());
  }

  // The four controls are created in the order in which Tab should visit them, since Qt takes its
  // default tab order from creation. The unchosen radio button is skipped in both directions.
  void keyboardReachesOnlyTheChosenRadioButtonAndArrowsChoose() {
    QWidget page;
    QLineEdit before(&page);
    TRadioButton all("Все файлы", &page);
    TRadioButton chosen_types("Выбрать тип(ы) файлов", &page);
    QLineEdit after(&page);
    all.setGeometry(16, 24, 137, 17);
    chosen_types.setGeometry(16, 40, 137, 17);
    after.move(16, 60);
    all.SetChecked(true);
    QStringList steps;
    all.OnClick = [&] { steps << "all"; };
    chosen_types.OnClick = [&] { steps << "types"; };
    ShowActive(&page);

    after.setFocus();
    QTest::keyClick(&after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), &all);
    QTest::keyClick(&all, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), &before);
    QTest::keyClick(&before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &all);
    QTest::keyClick(&all, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &after);
    // Moving the focus onto a radio button that is already chosen, and away again, runs no
    // handler.
    QCOMPARE(steps, QStringList());
    after.setFocus();
    QTest::keyClick(&after, Qt::Key_Backtab);

    // An arrow key moves the focus and the choice together, and only the newly chosen button's
    // handler runs.
    QTest::keyClick(&all, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), &chosen_types);
    QVERIFY(chosen_types.Checked() && !all.Checked());
    QCOMPARE(steps, QStringList({"types"}));
    // The tab stop has moved with the choice: Tab and Backtab now stop at chosen_types and pass
    // over all.
    QTest::keyClick(&chosen_types, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &after);
    QTest::keyClick(&after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), &chosen_types);
    QTest::keyClick(&chosen_types, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), &before);
  }

  void buttonsClickOnMouseSpaceAndEnter() {
    QWidget window;
    TButton button("Добавить", &window);
    TBitBtn picture(Picture(qRgb(197, 197, 197), qRgb(255, 0, 0)), "Составить список", &window);
    button.setGeometry(0, 0, 73, 25);
    picture.move(80, 0);
    ShowActive(&window);
    // The list type is spelled out because the two pointers have different types, and no common
    // one would be deduced.
    for (QPushButton* control : std::initializer_list<QPushButton*>{&button, &picture}) {
      int clicks = 0;
      // OnClick is not a member of QPushButton, so the handler is assigned through a cast to each
      // concrete class.
      TNotifyEvent count = [&] { ++clicks; };
      if (auto* plain = qobject_cast<TButton*>(control)) plain->OnClick = count;
      if (auto* bit = qobject_cast<TBitBtn*>(control)) bit->OnClick = count;
      control->setFocus();
      QTest::mouseClick(control, Qt::LeftButton);
      QTest::keyClick(control, Qt::Key_Space);
      QTest::keyClick(control, Qt::Key_Return);
      QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
      QTest::keyClick(control, Qt::Key_Return, Qt::ShiftModifier);
      // The mouse, Space, Return and keypad Enter give one click each, 4 in all; Shift+Return must
      // add none.
      QCOMPARE(clicks, 4);
    }
  }

  void defaultButtonTakesEnterFromOtherControlsOfItsWindow() {
    QWidget window;
    TButton add("Добавить", &window);
    TEdit edit("", &window);
    TEdit own("", &window);
    TButton other("Удалить", &window);
    edit.move(0, 30);
    own.move(0, 60);
    other.move(0, 90);
    int clicks = 0;
    add.OnClick = [&] { ++clicks; };
    add.SetDefault(true);
    SetOwnUseOfEnter(&own);
    QVERIFY(add.isDefault());
    ShowActive(&window);
    struct Row {
      const char* name;
      QWidget* focus;
      Qt::KeyboardModifiers modifiers;
      // Expected clicks of the default button add, not of the control that has the focus.
      int clicks;
    };
    const Row rows[] = {
        {"Enter in an edit", &edit, Qt::NoModifier, 1},
        {"keypad Enter", &edit, Qt::KeypadModifier, 1},
        {"Shift+Enter", &edit, Qt::ShiftModifier, 0},
        {"a control with its own use", &own, Qt::NoModifier, 0},
        {"another button clicks itself", &other, Qt::NoModifier, 0},
    };
    for (const Row& row : rows) {
      clicks = 0;
      row.focus->setFocus();
      // The keypad's Enter is a key code of its own in Qt, so the modifier alone would not test
      // it.
      const Qt::Key key = row.modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
      QTest::keyClick(row.focus, key, row.modifiers);
      // The row's name goes into the failure message, as the loop would not tell which row failed.
      QVERIFY2(clicks == row.clicks, row.name);
    }
    clicks = 0;
    add.setEnabled(false);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(clicks, 0);
    // Enabled again before SetDefault(false), so that the missing click comes from the lost
    // default and not from the disabled state.
    add.setEnabled(true);
    add.SetDefault(false);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(clicks, 0);
    QVERIFY(!add.isDefault());
  }

  void bitBtnMakesTheBottomLeftColourTransparent_data() {
    QTest::addColumn<QRgb>("corner");
    QTest::addColumn<QRgb>("other");
    QTest::newRow("light grey corner") << qRgb(197, 197, 197) << qRgb(255, 0, 0);
    // The two colours change places, which shows that transparency follows the bottom-left pixel
    // and not a fixed grey.
    QTest::newRow("red corner, grey stays") << qRgb(255, 0, 0) << qRgb(197, 197, 197);
  }
  void bitBtnMakesTheBottomLeftColourTransparent() {
    QFETCH(QRgb, corner);
    QFETCH(QRgb, other);
    TBitBtn button(Picture(corner, other), "Остановить перебор", nullptr);
    QCOMPARE(button.size(), QSize(25, 25));
    QVERIFY(button.text().isEmpty());
    QCOMPARE(button.toolTip(), QString("Остановить перебор"));

    const QImage shown = button.icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
    QCOMPARE(shown.size(), QSize(16, 16));
    QCOMPARE(qAlpha(shown.pixel(0, 15)), 0);
    // This pixel lies inside the picture, apart from the corner, so the colour is cleared wherever
    // it occurs and not just where it touches the edge.
    QCOMPARE(qAlpha(shown.pixel(7, 3)), 0);
    // The comparison includes alpha: qRgb() gives an opaque colour, so the other colour must stay
    // fully opaque.
    QCOMPARE(shown.pixel(0, 0), other);
    QCOMPARE(shown.pixel(8, 8), qRgb(0, 0, 255));

    // The greyed form keeps the same shape.
    const QImage greyed = button.icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    QCOMPARE(qAlpha(greyed.pixel(0, 15)), 0);
    QCOMPARE(qAlpha(greyed.pixel(8, 8)), 255);
    QVERIFY(greyed.pixel(8, 8) != shown.pixel(8, 8));
  }

  void controlsReportNamesAndStatesToAssistiveTechnology() {
    QWidget window;
    TCheckBox box("Только папки", &window);
    TRadioButton radio("Все файлы", &window);
    TBitBtn picture(Picture(qRgb(197, 197, 197), qRgb(255, 0, 0)), "Сохранить в файл", &window);
    TStatusBar status(&window);
    box.SetChecked(true);

    QCOMPARE(Accessible(&box)->text(QAccessible::Name), QString("Только папки"));
    QVERIFY(Accessible(&box)->state().checked);
    QVERIFY(!Accessible(&radio)->state().checked);
    radio.SetChecked(true);
    QVERIFY(Accessible(&radio)->state().checked);
    QCOMPARE(Accessible(&picture)->text(QAccessible::Name), QString("Сохранить в файл"));
    QCOMPARE(Accessible(&status)->role(), QAccessible::StatusBar);
    QVERIFY(!Accessible(&status)->text(QAccessible::Name).isEmpty());
    status.SetSimpleText("Выполнение окончено");
    // The name stays the control's; the text it shows is its value and text.
    QCOMPARE(Accessible(&status)->text(QAccessible::Name), QString("Строка состояния"));
    QCOMPARE(Accessible(&status)->text(QAccessible::Value), QString("Выполнение окончено"));
    // The end offset is exclusive, and the text has 10 + 1 + 8 = 19 characters, so this reads all
    // of it.
    QCOMPARE(Accessible(&status)->textInterface()->text(0, 19), QString("Выполнение окончено"));
  }

  void setFocusToRefusesDisabledOrHiddenControls() {
    QWidget window;
    QTabWidget pages(&window);
    auto* general = new QWidget;
    auto* filter = new QWidget;
    pages.addTab(general, "Общие");
    pages.addTab(filter, "Фильтрация");
    auto* shown = new QLineEdit(general);
    // The three refused cases are a control disabled itself, one disabled through its group box,
    // and one that is enabled but lies on a tab page not in front.
    auto* disabled = new QLineEdit(general);
    disabled->move(0, 30);
    disabled->setEnabled(false);
    auto* group = new QGroupBox("Типы файлов", general);
    group->move(0, 60);
    auto* in_disabled_group = new QLineEdit(group);
    group->setEnabled(false);
    auto* on_other_page = new QLineEdit(filter);
    ShowActive(&window);

    for (QWidget* control : {disabled, in_disabled_group, on_other_page}) {
      try {
        SetFocusTo(control);
        // Reached only when SetFocusTo returned without throwing.
        QFAIL("no error");
      } catch (const EInvalidOperation& error) {
        QCOMPARE(error.Message(), std::string("Cannot focus a disabled or invisible window"));
      }
      QVERIFY(!control->hasFocus());
    }
    SetFocusTo(shown);
    QCOMPARE(QApplication::focusWidget(), shown);

    BoxLog log;
    // Inside a handler the same error ends as a single message box, with a full stop added to its
    // text.
    RunHandler([&] { SetFocusTo(on_other_page); });
    QCOMPARE(log.boxes.size(), 1u);
    QCOMPARE(log.boxes[0].text, QString("Cannot focus a disabled or invisible window."));
  }

  void listBoxKeepsItemBytesInOrder() {
    TListBox list(nullptr);
    // A byte E9 followed by "t" is not valid UTF-8, so a round trip through QString would lose it.
    // The list must give back the bytes it was given.
    const std::string latin1 = "\xE9t\xE9";  // no UTF-8
    for (const std::string& item : {std::string(".mp3"), latin1, std::string("Мп3"), std::string(".avi")})
      list.Add(item);
    QCOMPARE(list.Count(), 4);
    QCOMPARE(list.Item(1), latin1);
    QCOMPARE(list.item(2)->text(), QString("Мп3"));
    // Every item, the last one too, is followed by CR LF, while an empty list gives an empty
    // string.
    QCOMPARE(list.Text(), ".mp3\r\n" + latin1 + "\r\nМп3\r\n.avi\r\n");
    // With four items the valid indexes are 0 to 3; both neighbours of that range throw.
    QVERIFY_THROWS_EXCEPTION(ERangeError, list.Item(4));
    QVERIFY_THROWS_EXCEPTION(ERangeError, list.Item(-1));
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.Text(), std::string());
  }

  void listBoxSelectionAfterDelete_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selected_after");
    QTest::addColumn<QString>("text_after");
    // Deleting the selected item leaves nothing selected; the selection does not pass to a
    // neighbour.
    QTest::newRow("the selected middle item") << 1 << 1 << -1 << "a|c|";
    QTest::newRow("the selected last item") << 2 << 2 << -1 << "a|b|";
    // The selection stays with its item: "c" moves from index 2 to 1 when "a" is deleted.
    QTest::newRow("an item above the selection") << 2 << 0 << 1 << "b|c|";
    QTest::newRow("an item below the selection") << 0 << 2 << 0 << "a|b|";
    QTest::newRow("nothing selected") << -1 << 1 << -1 << "a|c|";
    // Index 3 is one past the end. Delete ignores it, unlike Item, which throws.
    QTest::newRow("outside the list") << 1 << 3 << 1 << "a|b|c|";
  }
  void listBoxSelectionAfterDelete() {
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, selected_after);
    QFETCH(QString, text_after);
    TListBox list(nullptr);
    for (const char* item : {"a", "b", "c"}) list.Add(item);
    list.SetItemIndex(selected);
    QCOMPARE(list.ItemIndex(), selected);

    list.Delete(deleted);
    QCOMPARE(list.ItemIndex(), selected_after);
    // Qt's own selection is checked beside ItemIndex(), as the current item and the selected items
    // are separate states in a Qt list.
    QCOMPARE(int(list.selectedItems().size()), selected_after < 0 ? 0 : 1);
    QCOMPARE(QString::fromStdString(list.Text()).replace("\r\n", "|"), text_after);
  }

  void listBoxSelectsOneItemAtATime() {
    TListBox list(nullptr);
    for (const char* item : {".mp3", ".avi", ".exe"}) list.Add(item);
    list.resize(147, 180);
    ShowActive(&list);
    list.SetItemIndex(0);
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    const QRect third = list.visualItemRect(list.item(2));
    // Ctrl+click would add to the selection in a multiple-selection list; here it must replace
    // item 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    QCOMPARE(list.ItemIndex(), 2);
    QCOMPARE(int(list.selectedItems().size()), 1);
    list.SetItemIndex(-1);
    QCOMPARE(list.ItemIndex(), -1);
  }

  void statusBarPaintsItsTextAcrossTheWidthInItsOwnFont() {
    QWidget window;
    // A child normally inherits its parent's font, so a large, different one here would show up in
    // the bar if it were taken over.
    window.setFont(QFont("DejaVu Serif", 20));
    TStatusBar status(&window);
    status.resize(556, 19);
    const QFont system = QApplication::font("QStatusBar");
    QCOMPARE(status.font().family(), system.family());
    QCOMPARE(status.font().pointSizeF(), system.pointSizeF());

    QCOMPARE(RightmostInk(status.grab().toImage()), -1);
    status.SetSimpleText(QString(120, QChar('W')));
    QCOMPARE(status.SimpleText(), QString(120, QChar('W')));
    // 120 wide letters overflow the 556 pixels, and the ink has to pass column 500 (556 * 9 / 10),
    // so the text is not cut off early.
    QVERIFY(RightmostInk(status.grab().toImage()) > 556 * 9 / 10);
    status.SetSimpleText("Выполнение начато...");
    const int end = RightmostInk(status.grab().toImage());
    // A short text starts at the left and ends before column 278; the lower bound also rules out
    // -1, no ink.
    QVERIFY(end > 0 && end < 556 / 2);
  }
};

TAMBERLO_GUI_TEST_MAIN(ControlsTest)
#include "controls_test.moc"
