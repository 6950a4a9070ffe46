// The folder picker, alone and as the main window's folder chooser.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui_test_main.h"
#include "platform/core/thread.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_picker.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

const QString kInstruction = QStringLiteral("Browse For Folder");

TFolderPickerDialog* OpenPicker() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* picker = qobject_cast<TFolderPickerDialog*>(widget); picker && picker->isVisible())
      return picker;
  return nullptr;
}

// What the picker looked like when the test found it.
struct Seen {
  bool found = false;
  QString instruction;
  bool at_top = false;  ///< nothing selected, tree scrolled to its start, "/" its only top item
};

// Once the picker is open, records how it looks, lets act do its part and
// makes sure the picker closes whatever act did.
void WhenPickerOpens(Seen& seen, std::function<void(TFolderPickerDialog&)> act) {
  QTimer::singleShot(0, [&seen, act] {
    TFolderPickerDialog* picker = OpenPicker();
    if (!picker) return;
    seen.found = true;
    if (auto* label = picker->findChild<QLabel*>()) seen.instruction = label->text();
    QTreeView* tree = picker->Tree();
    QFileSystemModel* model = picker->Model();
    seen.at_top = !tree->selectionModel()->hasSelection() &&
                  tree->verticalScrollBar()->value() == 0 && model->rowCount() == 1 &&
                  model->filePath(model->index(0, 0)) == QStringLiteral("/");
    act(*picker);
    if (picker->isVisible()) picker->reject();
  });
}

void Choose(TFolderPickerDialog& picker, const QString& path) {
  picker.Tree()->setCurrentIndex(picker.Model()->index(path));
}

void Press(TFolderPickerDialog& picker, QDialogButtonBox::StandardButton which) {
  QTest::mouseClick(picker.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

}  // namespace

class FolderPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();

  void realPickerAnswers_data();
  void realPickerAnswers();
  void realPickerShowsVisibleFoldersOnly();
  void everyCommandOpensThePicker_data();
  void everyCommandOpensThePicker();
  void answerLandsInFieldUnchanged_data();
  void answerLandsInFieldUnchanged();
  void windowTakesClicksWhilePickerIsOpen();
  void errorWhilePickerIsOpenIsShownAtOnce();
  void closingWindowEndsProgramWithPickerOpen();

 private:
  QTemporaryDir temp_;
  QString folder_;  ///< a folder with a visible and a hidden subfolder and a file
};

void FolderPickerTest::initTestCase() {
  QVERIFY(temp_.isValid());
  folder_ = temp_.path() + "/Диск 1";
  QVERIFY(QDir().mkpath(folder_ + "/Music"));
  QVERIFY(QDir().mkpath(folder_ + "/.cache"));
  QFile file(folder_ + "/readme.txt");
  QVERIFY(file.open(QIODevice::WriteOnly));
}

void FolderPickerTest::cleanup() {
  SetFolderPickerAnswerForTesting({});
  TThread::FailThreadCreationForTesting(0);
}

void FolderPickerTest::realPickerAnswers_data() {
  QTest::addColumn<QString>("choose");  // null: choose nothing
  QTest::addColumn<int>("close");       // a button, or 0 to close the window itself
  QTest::addColumn<std::optional<QString>>("expected");
  QTest::newRow("OK on a folder") << folder_ << int(QDialogButtonBox::Ok)
                                  << std::optional<QString>(folder_);
  QTest::newRow("OK on a subfolder") << folder_ + "/Music" << int(QDialogButtonBox::Ok)
                                     << std::optional<QString>(folder_ + "/Music");
  QTest::newRow("OK on the root") << QStringLiteral("/") << int(QDialogButtonBox::Ok)
                                  << std::optional<QString>(QStringLiteral("/"));
  QTest::newRow("OK on nothing") << QString() << int(QDialogButtonBox::Ok)
                                 << std::optional<QString>();
  QTest::newRow("Cancel") << folder_ << int(QDialogButtonBox::Cancel) << std::optional<QString>();
  QTest::newRow("window closed") << folder_ << 0 << std::optional<QString>();
}

void FolderPickerTest::realPickerAnswers() {
  QFETCH(QString, choose);
  QFETCH(int, close);
  QFETCH(std::optional<QString>, expected);
  Seen seen;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    if (!choose.isNull()) Choose(picker, choose);
    if (close)
      Press(picker, QDialogButtonBox::StandardButton(close));
    else
      picker.close();
  });

  const std::optional<QString> answer = BrowseForFolder(kInstruction);

  QVERIFY(seen.found);
  QCOMPARE(seen.instruction, kInstruction);
  QVERIFY(seen.at_top);
  QCOMPARE(answer, expected);
  QVERIFY(!OpenPicker());
}

// Like the scan, the tree leaves out hidden folders; files are no choice at all.
void FolderPickerTest::realPickerShowsVisibleFoldersOnly() {
  Seen seen;
  bool loaded = false;
  QStringList shown;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    QFileSystemModel* model = picker.Model();
    QSignalSpy spy(model, &QFileSystemModel::directoryLoaded);
    const QModelIndex parent = model->index(folder_);
    model->fetchMore(parent);
    loaded = QTest::qWaitFor([&] {
      return std::any_of(spy.begin(), spy.end(),
                         [&](const QList<QVariant>& args) { return args[0].toString() == folder_; });
    });
    for (int row = 0; row < model->rowCount(parent); ++row)
      shown << model->index(row, 0, parent).data().toString();
  });
  QCOMPARE(BrowseForFolder(kInstruction), std::optional<QString>());
  QVERIFY(seen.found);
  QVERIFY(loaded);
  QCOMPARE(shown, QStringList{"Music"});
}

void FolderPickerTest::everyCommandOpensThePicker_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("button") << QStringLiteral("btnBrowseForFolder");
  QTest::newRow("menu Browse") << QStringLiteral("BrowseForFolder1");
  QTest::newRow("menu Copy dump") << QStringLiteral("N1");
}

void FolderPickerTest::everyCommandOpensThePicker() {
  QFETCH(QString, command);
  TMainForm form;
  form.show();
  QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before"));
  int opened = 0;
  SetFolderPickerAnswerForTesting([&opened] {
    ++opened;
    return std::optional<QString>(QStringLiteral("/media/cdrom"));
  });

  if (command == "btnBrowseForFolder")
    QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);
  else
    (command == "N1" ? form.N1 : form.BrowseForFolder1)->trigger();

  QCOMPARE(opened, 1);
  QCOMPARE(form.edtFolderName->text(), QStringLiteral("/media/cdrom"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard before"));
}

void FolderPickerTest::answerLandsInFieldUnchanged_data() {
  QTest::addColumn<QString>("before");  // null: the field's start text
  QTest::addColumn<std::optional<QString>>("answer");
  QTest::addColumn<QString>("after");
  const QString start = QStringLiteral("Имя папки");
  QTest::newRow("cancel at start") << QString() << std::optional<QString>() << start;
  QTest::newRow("cancel keeps a folder") << QStringLiteral("/srv") << std::optional<QString>()
                                         << QStringLiteral("/srv");
  QTest::newRow("root") << QString() << std::optional<QString>(QStringLiteral("/"))
                        << QStringLiteral("/");
  QTest::newRow("another folder") << QStringLiteral("/srv")
                                  << std::optional<QString>(QStringLiteral("/home/u/Музыка"))
                                  << QStringLiteral("/home/u/Музыка");
}

void FolderPickerTest::answerLandsInFieldUnchanged() {
  QFETCH(QString, before);
  QFETCH(std::optional<QString>, answer);
  QFETCH(QString, after);
  TMainForm form;
  if (!before.isNull()) form.edtFolderName->setText(before);
  SetFolderPickerAnswerForTesting([answer] { return answer; });
  form.btnBrowseForFolderClick();
  QCOMPARE(form.edtFolderName->text(), after);
}

// The picker locks nothing: a click on the main window, delivered the way the
// windowing system delivers it, still lands while the picker is open.
void FolderPickerTest::windowTakesClicksWhilePickerIsOpen() {
  TMainForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.edtFolderName->setText(temp_.path());
  bool no_modal = false;
  bool clicked = false;
  bool still_open = false;
  Seen seen;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    no_modal = QApplication::activeModalWidget() == nullptr;
    TCheckBox* box = form.CheckBox1;
    const QPoint at = box->mapTo(&form, QPoint(6, box->height() / 2));
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
    clicked = box->Checked();
    still_open = picker.isVisible();
    Choose(picker, folder_);
    Press(picker, QDialogButtonBox::Ok);
  });

  QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);

  QVERIFY(seen.found);
  QVERIFY(seen.at_top);
  QVERIFY(clicked);
  QVERIFY(no_modal);
  QVERIFY(still_open);
  QCOMPARE(form.edtFolderName->text(), folder_);
}

// A handler started while the picker is open is an outermost one: its error
// box comes at once, not when the picker closes.
void FolderPickerTest::errorWhilePickerIsOpenIsShownAtOnce() {
  TMainForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.edtFolderName->setText(temp_.path());
  std::vector<ShownMessage> shown;
  Application()->SetMessageObserverForTesting([&](const ShownMessage& m) { shown.push_back(m); });
  TThread::FailThreadCreationForTesting(EAGAIN);
  std::size_t shown_while_open = 0;
  Seen seen;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    shown_while_open = shown.size();
    Press(picker, QDialogButtonBox::Cancel);
  });

  QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);
  Application()->SetMessageObserverForTesting({});

  QVERIFY(seen.found);
  QCOMPARE(shown_while_open, std::size_t{1});
  QCOMPARE(shown.size(), std::size_t{1});
  QCOMPARE(shown[0].kind, ShownMessage::Kind::Error);
  QVERIFY(shown[0].text.startsWith(QStringLiteral("Thread creation error: ")));
}

// The picker belongs to no window: closing the main window while it is open
// ends the application's event loop, and the picker with it. Needs the
// application's own loop, so it runs last.
void FolderPickerTest::closingWindowEndsProgramWithPickerOpen() {
  TMainForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QSignalSpy last_closed(qApp, &QGuiApplication::lastWindowClosed);
  Seen seen;
  bool picker_gone = false;
  // Ends the loop should the picker keep the program alive.
  QTimer give_up;
  give_up.setSingleShot(true);
  connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  QTimer::singleShot(0, [&] {
    WhenPickerOpens(seen, [&](TFolderPickerDialog&) {
      form.close();
      give_up.start(5000);
    });
    form.btnBrowseForFolderClick();
    picker_gone = OpenPicker() == nullptr;
  });

  const int exit_code = QCoreApplication::exec();

  QVERIFY(seen.found);
  QCOMPARE(last_closed.count(), 1);
  QCOMPARE(exit_code, 0);
  QVERIFY(picker_gone);
  QCOMPARE(form.edtFolderName->text(), QStringLiteral("Имя папки"));
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::FolderPickerTest)
#include "folder_picker_test.moc"
