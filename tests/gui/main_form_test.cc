// The main window as built at start-up: its start state, the keys it gives a
// meaning (F1, Tab, Enter), start-up's settings, and closing, also during a
// running scan.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QProcess>
#include <QWhatsThis>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <future>
#include <memory>

#include "app/start_up.h"
#include "box_log.h"
#include "cover_window/cover_form.h"
#include "gui_test_main.h"
#include "scan_job_wait.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/page_control.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

const QString kEnterExtension = QStringLiteral("Введите расширение");

QStringList Texts(const std::vector<ShownMessage>& boxes) {
  QStringList texts;
  for (const ShownMessage& box : boxes) texts << box.text;
  return texts;
}

/// An enumeration whose every folder read waits for a release that never
/// comes, as a read of a hung network mount does.
class HangingEnumerator : public DirectoryEnumerator {
 public:
  int FindFirst(FolderRead& folder, int attr, TSearchRec& rec) override {
    if (!held_.exchange(true)) reached_.set_value();
    never_.get_future().wait();
    return DirectoryEnumerator::FindFirst(folder, attr, rec);
  }
  void WaitUntilHeld() { reached_.get_future().wait(); }

 private:
  std::atomic<bool> held_{false};
  std::promise<void> reached_;
  std::promise<void> never_;
};

/// Set, to the folder it scans, in the copy of this program that
/// closingEndsTheProgramWhileAFolderReadHangs runs.
constexpr char kHungCloseChild[] = "TAMBERLO_TEST_HUNG_CLOSE_CHILD";

QWidgetList VisibleWindows() {
  QWidgetList shown;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) shown << window;
  return shown;
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startState();
  void f1DoesNothing();
  void tabOrder_data();
  void tabOrder();
  void enterPressesAdd_data();
  void enterPressesAdd();
  void applicationSettings();
  void closingDuringAScan_data();
  void closingDuringAScan();
  void closingTheMainWindowEndsTheLoopWithAnotherWindowShown_data();
  void closingTheMainWindowEndsTheLoopWithAnotherWindowShown();
  void closingEndsTheProgramWhileAFolderReadHangs();
  void hungCloseChild();

 private:
  void ChooseFileTypes();
  QString FocusName() const;

  std::unique_ptr<BoxLog> log_;
  std::unique_ptr<TMainForm> form_;
};

void MainFormTest::init() {
  log_ = std::make_unique<BoxLog>();
  form_ = std::make_unique<TMainForm>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void MainFormTest::cleanup() {
  form_.reset();
  log_.reset();
}

void MainFormTest::ChooseFileTypes() {
  form_->PageControl1->setCurrentWidget(form_->TabSheet2);
  QTest::mouseClick(form_->RadioButton2, Qt::LeftButton, {}, QPoint(6, 8));
  QVERIFY(form_->RadioButton2->isChecked());
}

QString MainFormTest::FocusName() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return QStringLiteral("(none)");
  if (focus == form_->PageControl1->focusProxy()) return QStringLiteral("PageControl1");
  if (focus == form_->SpinEdit1->Editor()) return QStringLiteral("SpinEdit1");
  return focus->objectName();
}

void MainFormTest::startState() {
  TMainForm& form = *form_;
  QCOMPARE(form.Client->size(), QSize(556, 453));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QCOMPARE(form.windowTitle(), QStringLiteral("Tamberlo"));

  QCOMPARE(FocusName(), QStringLiteral("Memo1"));
  QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);

  // The folder field can neither take the focus nor be edited.
  QVERIFY(!form.edtFolderName->isEnabled());
  QVERIFY(form.edtFolderName->isReadOnly());
  QCOMPARE(form.edtFolderName->text(), QStringLiteral("Имя папки"));
  QVERIFY(!form.BitBtn1->isEnabled());
  QVERIFY(form.BitBtn2->isEnabled());
  for (QWidget* control : QWidgetList{form.GroupBox2, form.CheckBox3, form.CheckBox4, form.CheckBox5,
                                      form.CheckBox6, form.CheckBox7, form.CheckBox8, form.Edit1,
                                      form.Button3, form.Button4})
    QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
  // Creating the window ran no handler: "Все файлы" would have disabled the list.
  QVERIFY(form.ListBox1->isEnabled());
  QVERIFY(form.RadioButton1->isChecked());
  QVERIFY(form.CheckBox9->isChecked() && form.CheckBox10->isChecked());
  QVERIFY(!form.CheckBox1->isChecked() && !form.CheckBox2->isChecked());
  QCOMPARE(form.SpinEdit1->Text(), QStringLiteral("1"));
  QCOMPARE(form.StatusBar1->SimpleText(), QString());
  QVERIFY(log_->boxes.empty());

  // The list box's pop-up menu opens at start, though the controls around it are disabled.
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  QWidget* list = form.ListBox1->viewport();
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list, &right_click);
  QVERIFY(form.PopupMenu1->isVisible());
  form.PopupMenu1->close();
}

void MainFormTest::f1DoesNothing() {
  TMainForm& form = *form_;
  QCOMPARE(form.Close1->shortcut(), QKeySequence(Qt::Key_F1));
  QSignalSpy help_item(form.Close1, &QAction::triggered);
  const QWidgetList windows = VisibleWindows();

  ChooseFileTypes();
  for (QWidget* control : QWidgetList{form.Memo1, form.Edit1, form.ListBox1}) {
    control->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), control);
  }
  form.Close1->trigger();

  // F1 reaches the menu item, which opens no help and shows nothing.
  QCOMPARE(help_item.count(), 4);
  QVERIFY(!QWhatsThis::inWhatsThisMode());
  QCOMPARE(VisibleWindows(), windows);
  QVERIFY(log_->boxes.empty());
}

void MainFormTest::tabOrder_data() {
  QTest::addColumn<bool>("file_types");
  QTest::addColumn<QStringList>("cycle");
  // The folder field and the stop button are disabled, the other page's
  // controls hidden; in gbResult the lower box comes first.
  QTest::newRow("general page at start")
      << false
      << QStringList{"PageControl1", "CheckBox1", "CheckBox2", "CheckBox9", "CheckBox10",
                     "SpinEdit1", "BitBtn2", "BitBtn3", "BitBtn4", "btnBrowseForFolder", "Memo1"};
  // Only the chosen radio button is a tab stop.
  QTest::newRow("filter page, file types chosen")
      << true
      << QStringList{"PageControl1", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6",
                     "CheckBox7", "CheckBox8", "Button3", "Edit1", "Button4", "RadioButton2",
                     "ListBox1", "BitBtn2", "BitBtn3", "BitBtn4", "btnBrowseForFolder", "Memo1"};
}

void MainFormTest::tabOrder() {
  QFETCH(bool, file_types);
  QFETCH(QStringList, cycle);
  if (file_types) ChooseFileTypes();
  form_->Memo1->setFocus();

  QStringList visited;
  for (int i = 0; i < cycle.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << FocusName();
  }
  QCOMPARE(visited, cycle);
}

void MainFormTest::enterPressesAdd_data() {
  QTest::addColumn<bool>("file_types");
  QTest::addColumn<bool>("filter_page");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("pressed");

  const Qt::KeyboardModifiers none;
  QTest::newRow("filter page, edit") << true << true << "Edit1" << none << true;
  QTest::newRow("filter page, list box") << true << true << "ListBox1" << none << true;
  QTest::newRow("filter page, radio button") << true << true << "RadioButton2" << none << true;
  QTest::newRow("filter page, check box") << true << true << "CheckBox3" << none << true;
  QTest::newRow("keypad Enter") << true << true << "Edit1" << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
  QTest::newRow("with Shift") << true << true << "Edit1" << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
  QTest::newRow("with Ctrl") << true << true << "Edit1" << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
  QTest::newRow("listing pane") << true << true << "Memo1" << none << false;
  // A focused button takes Enter as its own click ("Удалить" complains of no selection).
  QTest::newRow("another button") << true << true << "Button4" << none << false;
  QTest::newRow("general page showing") << true << false << "CheckBox1" << none << false;
  QTest::newRow("all files chosen") << false << true << "RadioButton1" << none << false;
  QTest::newRow("all files, list box") << false << true << "ListBox1" << none << false;
}

void MainFormTest::enterPressesAdd() {
  QFETCH(bool, file_types);
  QFETCH(bool, filter_page);
  QFETCH(QString, focus);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, pressed);

  if (file_types) ChooseFileTypes();
  form_->PageControl1->setCurrentIndex(filter_page ? 1 : 0);
  auto* control = form_->findChild<QWidget*>(focus);
  QVERIFY(control);
  control->setFocus();
  QCOMPARE(QApplication::focusWidget(), control);

  const Qt::Key key = modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
  QTest::keyClick(control, key, modifiers);

  // With Edit1 empty, "Добавить" says so.
  QCOMPARE(Texts(log_->boxes).contains(kEnterExtension), pressed);
  QCOMPARE(form_->ListBox1->Count(), 0);
}

void MainFormTest::applicationSettings() {
  SetUpApplication(*Application());
  QCOMPARE(Application()->Title(), QStringLiteral("Tamberlo"));
  QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
  QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(48, 48)));

  // Every message box carries the application's title.
  form_->SpinEdit1->SetText(QStringLiteral("0"));
  form_->SpinEdit1->setFocus();
  form_->CheckBox1->setFocus();
  QCOMPARE(log_->boxes.size(), std::size_t{1});
  QCOMPARE(log_->boxes[0].title, QStringLiteral("Tamberlo"));
  QCOMPARE(log_->boxes[0].kind, ShownMessage::Kind::Message);
}

void MainFormTest::closingDuringAScan_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Закрыть") << "menu";
  QTest::newRow("title-bar close") << "close";
}

void MainFormTest::closingDuringAScan() {
  QFETCH(QString, how);
  // Enough folders that the walk is still going when the window goes.
  QTemporaryDir root;
  QVERIFY(root.isValid());
  for (int i = 0; i < 200; ++i) {
    const QString folder = root.filePath(QStringLiteral("d%1/e").arg(i));
    QVERIFY(QDir().mkpath(folder));
    for (int j = 0; j < 5; ++j) {
      QFile file(folder + QStringLiteral("/f%1.txt").arg(j));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }
  form_->edtFolderName->setText(root.path());
  form_->SpinEdit1->SetText(QStringLiteral("255"));
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(WaitForScanJob(*form_));

  if (how == QLatin1String("menu"))
    form_->Close2->trigger();
  else
    QVERIFY(form_->close());
  QVERIFY(!form_->isVisible());
  form_.reset();

  // Hand-offs still queued for the gone window must come to nothing.
  QCoreApplication::processEvents();
  QVERIFY(log_->boxes.empty());
}

void MainFormTest::closingTheMainWindowEndsTheLoopWithAnotherWindowShown_data() {
  QTest::addColumn<QString>("shown");
  QTest::newRow("About") << "about";
  QTest::newRow("disc cover") << "cover";
}

void MainFormTest::closingTheMainWindowEndsTheLoopWithAnotherWindowShown() {
  QFETCH(QString, shown);
  form_.reset();
  CreateWindows();
  MainForm->show();
  TMenuItem* const item = shown == QLatin1String("about") ? MainForm->AboutTamberlo1 : MainForm->CoverDisc1;
  item->trigger();
  QWidget* const other =
      shown == QLatin1String("about") ? Form1 : static_cast<QWidget*>(MainForm->CoverForm);
  QVERIFY(other && other->isVisible());

  QTimer::singleShot(0, MainForm, [] { MainForm->Close2->trigger(); });
  // A safety net only: the loop ends at once when closing works.
  QTimer safety_net;
  safety_net.setSingleShot(true);
  connect(&safety_net, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  safety_net.start(20000);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!MainForm->isVisible());
  DestroyWindows();
  QVERIFY(!MainForm && !Form1);
}

// Closing cannot wait for a worker held in a read that never returns: the
// program ends within about a second all the same. The program under test
// is a copy of this one, running hungCloseChild.
void MainFormTest::closingEndsTheProgramWhileAFolderReadHangs() {
  // The folder is made here: the child ends without removing anything.
  QTemporaryDir root;
  QVERIFY(root.isValid());
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kHungCloseChild, root.path());
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {"hungCloseChild"});
  QVERIFY(child.waitForStarted());
  // The child says "closing" once its walk is held and it asks to close.
  QByteArray said;
  while (!said.contains("closing") && child.waitForReadyRead(60000)) said += child.readAllStandardOutput();
  QVERIFY2(said.contains("closing"), said.constData());
  QElapsedTimer closing;
  closing.start();
  const bool ended = child.waitForFinished(5000);
  if (!ended) child.kill();
  QVERIFY2(ended, "the program went on after its window closed");
  QVERIFY(closing.elapsed() < 3000);
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
}

void MainFormTest::hungCloseChild() {
  if (qEnvironmentVariableIsEmpty(kHungCloseChild))
    QSKIP("the program that closingEndsTheProgramWhileAFolderReadHangs runs");
  static HangingEnumerator hanging;  // outlives the worker that is never released
  form_ = std::make_unique<TMainForm>(MainFormSeams{.scan = {.enumerator = &hanging}});
  form_->show();
  form_->edtFolderName->setText(qEnvironmentVariable(kHungCloseChild));
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(WaitForScanJob(*form_));
  hanging.WaitUntilHeld();
  std::puts("closing");
  std::fflush(stdout);
  form_->Close2->trigger();
  QFAIL("closing came back while the worker was held");
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::MainFormTest)
#include "main_form_test.moc"
