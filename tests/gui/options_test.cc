// The option controls through the window: "Только папки" and "Только файлы"
// with their nested handlers, the two radio buttons, and leaving the level
// control with a value outside 1..255.
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QTest>
#include <memory>

#include "box_log.h"
#include "gui_test_main.h"
#include "platform/gui/controls.h"
#include "platform/gui/list_box.h"
#include "platform/gui/page_control.h"
#include "platform/gui/spin_edit.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

/// Writes down, in order, every change of the enabled state of the watched
/// controls, with whether the "Фильтрация" tab was shown at that moment.
class EnabledLog : public QObject {
 public:
  EnabledLog(QTabWidget* pages, std::initializer_list<QWidget*> watched) : pages_(pages) {
    for (QWidget* widget : watched) widget->installEventFilter(this);
  }
  QStringList entries;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) {
      const auto* widget = static_cast<QWidget*>(watched);
      entries << QStringLiteral("%1 %2, tab %3")
                     .arg(widget->objectName(), widget->isEnabled() ? "on" : "off",
                          pages_->isTabVisible(1) ? "shown" : "hidden");
    }
    return false;
  }

 private:
  QTabWidget* pages_;
};

/// The ways a user moves between pages without clicking a tab: Ctrl+Tab in
/// any control, Ctrl+PgDown and the arrows on the focused tab bar, the wheel
/// over the tabs.
enum class PageInput { CtrlTab, CtrlShiftTab, CtrlPgDown, CtrlPgUp, Right, Left, WheelDown, WheelUp };

void Send(TMainForm& form, PageInput input) {
  QTabBar* tabs = form.PageControl1->tabBar();
  switch (input) {
    case PageInput::CtrlTab:
      QTest::keyClick(form.CheckBox2, Qt::Key_Tab, Qt::ControlModifier);
      break;
    case PageInput::CtrlShiftTab:
      QTest::keyClick(form.CheckBox2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case PageInput::CtrlPgDown:
    case PageInput::CtrlPgUp:
      tabs->setFocus();
      QTest::keyClick(tabs, input == PageInput::CtrlPgDown ? Qt::Key_PageDown : Qt::Key_PageUp,
                      Qt::ControlModifier);
      break;
    case PageInput::Right:
    case PageInput::Left:
      tabs->setFocus();
      QTest::keyClick(tabs, input == PageInput::Right ? Qt::Key_Right : Qt::Key_Left);
      break;
    case PageInput::WheelDown:
    case PageInput::WheelUp: {
      const QPointF at = tabs->tabRect(0).center();
      const QPoint notch(0, input == PageInput::WheelUp ? 120 : -120);
      QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), notch, Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(tabs, &wheel);
      break;
    }
  }
}

void Click(QAbstractButton* button) {
  // On the indicator, which every check box and radio button has at its left.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void onlyFoldersAndOnlyFiles_data();
  void onlyFoldersAndOnlyFiles();
  void radioButtonSequence();
  void hiddenPageCannotBeReached_data();
  void hiddenPageCannotBeReached();
  void leavingTheLevelControl_data();
  void leavingTheLevelControl();

 private:
  bool PopUpMenuOpens();

  std::unique_ptr<BoxLog> log_;
  std::unique_ptr<TMainForm> form_;
};

void OptionsTest::init() {
  log_ = std::make_unique<BoxLog>();
  form_ = std::make_unique<TMainForm>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void OptionsTest::cleanup() {
  form_.reset();
  log_.reset();
}

bool OptionsTest::PopUpMenuOpens() {
  QWidget* list = form_->ListBox1->viewport();
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list, &right_click);
  const bool opened = form_->PopupMenu1->isVisible();
  form_->PopupMenu1->close();
  return opened;
}

void OptionsTest::hiddenPageCannotBeReached_data() {
  QTest::addColumn<int>("input");  // a PageInput
  QTest::addColumn<bool>("forward");  // with both tabs shown: from "Общие" on, or back to it
  QTest::newRow("Ctrl+Tab") << int(PageInput::CtrlTab) << true;
  QTest::newRow("Ctrl+Shift+Tab") << int(PageInput::CtrlShiftTab) << false;
  QTest::newRow("Ctrl+PgDown") << int(PageInput::CtrlPgDown) << true;
  QTest::newRow("Ctrl+PgUp") << int(PageInput::CtrlPgUp) << false;
  QTest::newRow("Right on the tab bar") << int(PageInput::Right) << true;
  QTest::newRow("Left on the tab bar") << int(PageInput::Left) << false;
  QTest::newRow("wheel down over the tabs") << int(PageInput::WheelDown) << true;
  QTest::newRow("wheel up over the tabs") << int(PageInput::WheelUp) << false;
}

// With "Только папки" checked no input makes the hidden page current, from
// whichever end it would come; cleared, the same input moves again.
void OptionsTest::hiddenPageCannotBeReached() {
  QFETCH(int, input);
  QFETCH(bool, forward);
  TMainForm& form = *form_;
  form.CheckBox1->SetChecked(true);
  QVERIFY(!form.PageControl1->isTabVisible(1));

  Send(form, PageInput(input));
  QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
  QCOMPARE(form.PageControl1->tabBar()->currentIndex(), 0);

  form.CheckBox1->SetChecked(false);
  if (!forward) form.PageControl1->setCurrentWidget(form.TabSheet2);
  Send(form, PageInput(input));
  QCOMPARE(form.PageControl1->currentWidget(), forward ? form.TabSheet2 : form.TabSheet1);
}

void OptionsTest::onlyFoldersAndOnlyFiles_data() {
  QTest::addColumn<bool>("from_folders");
  QTest::addColumn<bool>("from_files");
  QTest::addColumn<int>("clicked");  // 1: "Только папки", 2: "Только файлы"
  QTest::addColumn<QStringList>("changes");
  QTest::addColumn<bool>("to_folders");
  QTest::addColumn<bool>("to_files");

  QTest::newRow("none, check folders")
      << false << false << 1
      << QStringList{"TabSheet2 off, tab shown", "CheckBox10 off, tab hidden"} << true << false;
  QTest::newRow("none, check files")
      << false << false << 2 << QStringList{"CheckBox9 off, tab shown"} << false << true;
  QTest::newRow("folders, uncheck folders")
      << true << false << 1
      << QStringList{"TabSheet2 on, tab shown", "CheckBox10 on, tab shown"} << false << false;
  // CheckBox2Click, within it CheckBox1Click (unchecked branch), then the rest of CheckBox2Click.
  QTest::newRow("folders, check files")
      << true << false << 2
      << QStringList{"TabSheet2 on, tab shown", "CheckBox10 on, tab shown",
                     "CheckBox9 off, tab shown"}
      << false << true;
  QTest::newRow("files, uncheck files")
      << false << true << 2 << QStringList{"CheckBox9 on, tab shown"} << false << false;
  // CheckBox1Click, within it CheckBox2Click (unchecked branch), then the rest of CheckBox1Click.
  QTest::newRow("files, check folders")
      << false << true << 1
      << QStringList{"CheckBox9 on, tab shown", "TabSheet2 off, tab shown",
                     "CheckBox10 off, tab hidden"}
      << true << false;
}

void OptionsTest::onlyFoldersAndOnlyFiles() {
  QFETCH(bool, from_folders);
  QFETCH(bool, from_files);
  QFETCH(int, clicked);
  QFETCH(QStringList, changes);
  QFETCH(bool, to_folders);
  QFETCH(bool, to_files);
  TMainForm& form = *form_;

  // Values that no enabling, disabling or hiding may touch.
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  Click(form.RadioButton2);
  form.ListBox1->Add(".ogg");
  form.PageControl1->setCurrentWidget(form.TabSheet1);
  form.SpinEdit1->SetText(QStringLiteral("7"));

  if (from_folders) Click(form.CheckBox1);
  if (from_files) Click(form.CheckBox2);
  QCOMPARE(form.CheckBox1->isChecked(), from_folders);
  QCOMPARE(form.CheckBox2->isChecked(), from_files);

  EnabledLog log(form.PageControl1, {form.TabSheet2, form.CheckBox9, form.CheckBox10});
  Click(clicked == 1 ? form.CheckBox1 : form.CheckBox2);

  QCOMPARE(log.entries, changes);
  QCOMPARE(form.CheckBox1->isChecked(), to_folders);
  QCOMPARE(form.CheckBox2->isChecked(), to_files);
  // "Только папки" hides the filter tab and disables its page and CheckBox10;
  // "Только файлы" disables CheckBox9.
  QCOMPARE(form.PageControl1->isTabVisible(1), !to_folders);
  QCOMPARE(form.TabSheet2->isEnabled(), !to_folders);
  QCOMPARE(form.CheckBox10->isEnabled(), !to_folders);
  QCOMPARE(form.CheckBox9->isEnabled(), !to_files);
  QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);

  QVERIFY(form.CheckBox9->isChecked() && form.CheckBox10->isChecked());
  QVERIFY(form.RadioButton2->isChecked());
  QCOMPARE(form.ListBox1->Text(), std::string(".ogg\r\n"));
  QCOMPARE(form.SpinEdit1->Text(), QStringLiteral("7"));
  // The file-type group is disabled only through its page.
  QVERIFY(form.GroupBox2->isEnabledTo(form.TabSheet2));
  QVERIFY(log_->boxes.empty());
}

void OptionsTest::radioButtonSequence() {
  TMainForm& form = *form_;
  const QWidgetList file_type_controls{form.GroupBox2, form.CheckBox3, form.CheckBox4,
                                       form.CheckBox5, form.CheckBox6, form.CheckBox7,
                                       form.CheckBox8, form.Button3,   form.Button4,
                                       form.Edit1};
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  form.ListBox1->Add(".ogg");

  // "Все файлы" is chosen already: clicking it runs nothing.
  Click(form.RadioButton1);
  QVERIFY(form.RadioButton1->isChecked());
  QVERIFY(form.ListBox1->isEnabled());
  QVERIFY(PopUpMenuOpens());

  EnabledLog log(form.PageControl1, {form.GroupBox2, form.CheckBox3, form.CheckBox4,
                                     form.CheckBox5, form.CheckBox6, form.CheckBox7,
                                     form.CheckBox8, form.Button3, form.Button4, form.Edit1,
                                     form.ListBox1});
  Click(form.RadioButton2);
  QVERIFY(form.RadioButton2->isChecked() && !form.RadioButton1->isChecked());
  for (QWidget* control : file_type_controls) QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
  QVERIFY(form.ListBox1->isEnabled());
  // In the handler's order; the list box was enabled already.
  QCOMPARE(log.entries,
           (QStringList{"GroupBox2 on, tab shown", "CheckBox3 on, tab shown",
                        "CheckBox4 on, tab shown", "CheckBox5 on, tab shown",
                        "CheckBox6 on, tab shown", "CheckBox7 on, tab shown",
                        "CheckBox8 on, tab shown", "Button3 on, tab shown",
                        "Button4 on, tab shown", "Edit1 on, tab shown"}));

  Click(form.RadioButton1);
  QVERIFY(form.RadioButton1->isChecked() && !form.RadioButton2->isChecked());
  for (QWidget* control : file_type_controls) QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
  QVERIFY(!form.ListBox1->isEnabled());
  QCOMPARE(form.ListBox1->Count(), 1);
  QVERIFY(!PopUpMenuOpens());
  QVERIFY(log_->boxes.empty());
}

void OptionsTest::leavingTheLevelControl_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("warned");
  QTest::addColumn<QString>("after");

  QTest::newRow("0") << "0" << true << "1";
  QTest::newRow("-5") << "-5" << true << "1";
  QTest::newRow("300") << "300" << true << "255";
  QTest::newRow("hexadecimal above the range") << "$100" << true << "255";
  QTest::newRow("1") << "1" << false << "1";
  QTest::newRow("255") << "255" << false << "255";
  // Texts that are no number read as 1 and stay as they are.
  QTest::newRow("empty") << "" << false << "";
  QTest::newRow("eleven digits") << "99999999999" << false << "99999999999";
  QTest::newRow("lone sign") << "-" << false << "-";
}

void OptionsTest::leavingTheLevelControl() {
  QFETCH(QString, typed);
  QFETCH(bool, warned);
  QFETCH(QString, after);
  TMainForm& form = *form_;

  QString text_while_warning;
  const ScopedMessageObserver watch([&](const ShownMessage& message) {
    log_->boxes.push_back(message);
    text_while_warning = form.SpinEdit1->Text();
  });

  form.SpinEdit1->setFocus();
  QCOMPARE(QApplication::focusWidget(), form.SpinEdit1->Editor());
  form.SpinEdit1->SetText(typed);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form.BitBtn2);

  if (warned) {
    QCOMPARE(log_->boxes.size(), std::size_t{1});
    QCOMPARE(log_->boxes[0].text, QStringLiteral("Неверное значение параметра"));
    QCOMPARE(log_->boxes[0].kind, ShownMessage::Kind::Message);
    // The message comes first, the correction after it.
    QCOMPARE(text_while_warning, typed);
  } else {
    QVERIFY(log_->boxes.empty());
  }
  QCOMPARE(form.SpinEdit1->Text(), after);
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::OptionsTest)
#include "options_test.moc"
