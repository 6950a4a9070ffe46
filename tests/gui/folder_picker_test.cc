// The folder picker, alone and as the main window's folder chooser.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "folder_item.h"
#include "gui_test_main.h"
#include "platform/core/thread.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/picker/folder_tree_model.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/spin_edit.h"
#include "tests/core/refused_threads.h"
#include "ui/main_form.h"

// Every file this process opens while recording, by any thread: the C
// library's open calls are taken here before they reach it.
namespace {

std::mutex opens_mutex;
bool recording_opens = false;
std::vector<std::string> opened_paths;

void RecordOpen(const char* path) {
  const std::lock_guard<std::mutex> lock(opens_mutex);
  if (recording_opens && path) opened_paths.emplace_back(path);
}

template <class Open>
Open Next(const char* name) {
  return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
}

int ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  RecordOpen(path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  RecordOpen(path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  RecordOpen(path);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  RecordOpen(path);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  return next(dir, path, flags, mode);
}

int __open_2(const char* path, int flags) {
  RecordOpen(path);
  static const auto next = Next<int (*)(const char*, int)>("__open_2");
  return next(path, flags);
}

int __open64_2(const char* path, int flags) {
  RecordOpen(path);
  static const auto next = Next<int (*)(const char*, int)>("__open64_2");
  return next(path, flags);
}

}  // extern "C"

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
  /// Nothing selected, the tree scrolled to its start, the computer its only
  /// top item, opened to show the places.
  bool at_top = false;
  QList<QByteArray> places;  ///< the paths of the items below the computer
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
    TFolderTreeModel* model = picker->Model();
    const QModelIndex top = model->index(0, 0);
    seen.at_top = !tree->selectionModel()->hasSelection() &&
                  tree->verticalScrollBar()->value() == 0 && model->rowCount() == 1 &&
                  model->PathOf(top).isEmpty() && tree->isExpanded(top);
    for (int row = 0; row < model->rowCount(top); ++row)
      seen.places << model->PathOf(model->index(row, 0, top));
    act(*picker);
    if (picker->isVisible()) picker->reject();
  });
}

void Choose(TFolderPickerDialog& picker, const QByteArray& path) {
  const QModelIndex item = path.isEmpty() ? picker.Model()->Top() : FolderItem(*picker.Model(), path);
  QVERIFY(item.isValid());
  picker.Tree()->setCurrentIndex(item);
}

void Choose(TFolderPickerDialog& picker, const QString& path) { Choose(picker, QFile::encodeName(path)); }

QList<QByteArray> PathsOf(const std::vector<FolderPlace>& places) {
  QList<QByteArray> paths;
  for (const FolderPlace& place : places) paths << place.path;
  return paths;
}

// The names the tree shows below the folder once the user opened it.
QStringList Expand(TFolderPickerDialog& picker, const QByteArray& folder) {
  TFolderTreeModel* model = picker.Model();
  const QModelIndex item = FolderItem(*model, folder);
  for (QModelIndex open = item; open.isValid(); open = open.parent()) picker.Tree()->expand(open);
  // The view lists the folder once it lays its items out again.
  if (!QTest::qWaitFor([&] { return !model->canFetchMore(item) && !model->Pending(item); }))
    return {"not listed"};
  QStringList shown;
  for (int row = 0; row < picker.Model()->rowCount(item); ++row)
    shown << picker.Model()->index(row, 0, item).data().toString();
  return shown;
}

void Press(TFolderPickerDialog& picker, QDialogButtonBox::StandardButton which) {
  QTest::mouseClick(picker.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

}  // namespace

class FolderPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void realPickerAnswers_data();
  void realPickerAnswers();
  void topShowsThePlacesInOrder();
  void lateVolumesAreLeftOut();
  void screenReaderChoosesTheCellItNames();
  void realPickerShowsVisibleFoldersOnly();
  void expandingNeverOpensAFile();
  void nameThatIsNoUtf8IsChosenAndScannedByteForByte();
  void everyCommandOpensThePicker_data();
  void everyCommandOpensThePicker();
  void answerLandsInFieldUnchanged_data();
  void answerLandsInFieldUnchanged();
  void windowTakesClicksWhilePickerIsOpen();
  void secondBrowseRaisesTheOpenPicker();
  void hungFolderNeverBlocksTheTree();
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

void FolderPickerTest::realPickerAnswers_data() {
  QTest::addColumn<QString>("choose");  // null: choose nothing; empty: the computer itself
  QTest::addColumn<int>("close");       // a button, or 0 to close the window itself
  QTest::addColumn<std::optional<QByteArray>>("expected");
  const auto path = [](const QString& folder) { return std::optional(QFile::encodeName(folder)); };
  QTest::newRow("OK on a folder") << folder_ << int(QDialogButtonBox::Ok) << path(folder_);
  QTest::newRow("OK on a subfolder") << folder_ + "/Music" << int(QDialogButtonBox::Ok)
                                     << path(folder_ + "/Music");
  QTest::newRow("OK on the root") << QStringLiteral("/") << int(QDialogButtonBox::Ok)
                                  << path(QStringLiteral("/"));
  QTest::newRow("OK on the home folder") << QDir::homePath() << int(QDialogButtonBox::Ok)
                                         << path(QDir::homePath());
  QTest::newRow("OK on the computer") << QStringLiteral("") << int(QDialogButtonBox::Ok)
                                      << std::optional<QByteArray>();
  QTest::newRow("OK on nothing") << QString() << int(QDialogButtonBox::Ok)
                                 << std::optional<QByteArray>();
  QTest::newRow("Cancel") << folder_ << int(QDialogButtonBox::Cancel) << std::optional<QByteArray>();
  QTest::newRow("window closed") << folder_ << 0 << std::optional<QByteArray>();
}

void FolderPickerTest::realPickerAnswers() {
  QFETCH(QString, choose);
  QFETCH(int, close);
  QFETCH(std::optional<QByteArray>, expected);
  Seen seen;
  QString title;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    title = picker.windowTitle();
    if (!choose.isNull()) Choose(picker, choose);
    if (close)
      Press(picker, QDialogButtonBox::StandardButton(close));
    else
      picker.close();
  });

  const std::optional<QByteArray> answer = BrowseForFolder(kInstruction);

  QVERIFY(seen.found);
  QCOMPARE(seen.instruction, kInstruction);
  QCOMPARE(title, QStringLiteral("Обзор папок"));
  QVERIFY(seen.at_top);
  QCOMPARE(answer, expected);
  QVERIFY(!OpenPicker());
}

// Below the computer: home, the desktop folder, the mounted volumes with
// their labels, then the file system's root.
void FolderPickerTest::topShowsThePlacesInOrder() {
  const QString volume = temp_.path() + "/volume";
  QVERIFY(QDir().mkpath(volume));
  const VolumeSource volumes = [&] {
    return std::vector<MountedVolume>{{QFile::encodeName(volume), QStringLiteral("AUDIO_CD")},
                                      {"/media/u/USB", QStringLiteral("USB")}};
  };
  const std::vector<FolderPlace> places = FolderPlaces(volumes);
  QVERIFY(places.size() >= 4);
  QCOMPARE(places.front().kind, FolderPlace::Kind::Home);
  QCOMPARE(places.front().path, QFile::encodeName(QDir::homePath()));
  QCOMPARE(places.back().kind, FolderPlace::Kind::Root);
  QCOMPARE(places.back().path, QByteArray("/"));
  const auto first_volume = places.end() - 3;
  QCOMPARE(first_volume->kind, FolderPlace::Kind::Volume);
  QCOMPARE(first_volume->label, QStringLiteral("AUDIO_CD"));
  QCOMPARE((first_volume + 1)->path, QByteArray("/media/u/USB"));
  // The desktop, where there is one, comes between home and the volumes.
  QVERIFY(places.size() == 4 || places[1].kind == FolderPlace::Kind::Desktop);

  Seen seen;
  QStringList labels;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    const QModelIndex top = picker.Model()->Top();
    for (int row = 0; row < picker.Model()->rowCount(top); ++row)
      labels << picker.Model()->index(row, 0, top).data().toString();
  });
  QCOMPARE(BrowseForFolder(kInstruction, {}, volumes), std::optional<QByteArray>());
  QVERIFY(seen.at_top);
  QCOMPARE(seen.places, PathsOf(places));
  QCOMPARE(labels.mid(labels.size() - 3), QStringList({"AUDIO_CD", "USB", "/"}));
}

// A screen reader selects a folder by its cell; the cell of "/" sits below
// the computer after the volumes, so a selection by row number in the
// flattened tree would pick another place.
void FolderPickerTest::screenReaderChoosesTheCellItNames() {
  const VolumeSource volumes = [] {
    return std::vector<MountedVolume>{{"/media/u/AUDIO_CD", QStringLiteral("AUDIO_CD")},
                                      {"/media/u/USB", QStringLiteral("USB")}};
  };
  Seen seen;
  WhenPickerOpens(seen, [](TFolderPickerDialog& picker) {
    picker.Tree()->doItemsLayout();  // the rows a reader sees are those laid out
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(picker.Tree());
    QVERIFY(tree);
    QAccessibleInterface* cell = nullptr;
    for (int i = 0; i < tree->childCount() && !cell; ++i) {
      QAccessibleInterface* child = tree->child(i);
      if (child && child->role() == QAccessible::TreeItem && child->text(QAccessible::Name) == "/")
        cell = child;
    }
    QVERIFY(cell && cell->actionInterface());
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    Press(picker, QDialogButtonBox::Ok);
  });
  QCOMPARE(BrowseForFolder(kInstruction, {}, volumes), std::optional<QByteArray>("/"));
  QVERIFY(seen.found);
}

// A volume list that does not come (a hung network mount) keeps no picker
// from opening: the places come without volumes.
void FolderPickerTest::lateVolumesAreLeftOut() {
  struct Latch {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
  };
  const auto latch = std::make_shared<Latch>();
  const std::vector<FolderPlace> places = FolderPlaces([latch] {
    std::unique_lock<std::mutex> lock(latch->mutex);
    latch->released.wait(lock, [&] { return latch->open; });
    return std::vector<MountedVolume>{{"/media/u/NFS", QStringLiteral("NFS")}};
  });
  {
    const std::lock_guard<std::mutex> lock(latch->mutex);
    latch->open = true;
  }
  latch->released.notify_all();
  QVERIFY(std::none_of(places.begin(), places.end(),
                       [](const FolderPlace& place) { return place.kind == FolderPlace::Kind::Volume; }));
  QCOMPARE(places.back().path, QByteArray("/"));
}

// Like the scan, the tree leaves out hidden folders; files are no choice at all.
void FolderPickerTest::realPickerShowsVisibleFoldersOnly() {
  Seen seen;
  QStringList shown;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    shown = Expand(picker, QFile::encodeName(folder_));
  });
  QCOMPARE(BrowseForFolder(kInstruction), std::optional<QByteArray>());
  QVERIFY(seen.found);
  QCOMPARE(shown, QStringList{"Music"});
}

// Files that block a read, a FIFO with no writer and a file like a kernel
// log, sit beside a folder: showing them costs no open at all, so expanding
// returns at once and nobody is left waiting on the FIFO.
void FolderPickerTest::expandingNeverOpensAFile() {
  const QString folder = temp_.path() + "/special";
  QVERIFY(QDir().mkpath(folder + "/Music"));
  const QByteArray fifo = QFile::encodeName(folder + "/pipe");
  const QByteArray log = QFile::encodeName(folder + "/kmsg");
  QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
  {
    QFile file(QFile::decodeName(log));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<6>kernel: a line of no known type\n");
  }

  {
    const std::lock_guard<std::mutex> lock(opens_mutex);
    opened_paths.clear();
    recording_opens = true;
  }
  Seen seen;
  QStringList shown;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    shown = Expand(picker, QFile::encodeName(folder));
    picker.Tree()->setCurrentIndex(FolderItem(*picker.Model(), QFile::encodeName(folder + "/Music")));
    // Painting asks for every icon; a reader of file types would have to look now.
    picker.grab();
    QTest::qWait(200);
  });
  QCOMPARE(BrowseForFolder(kInstruction), std::optional<QByteArray>());
  // Opened the way Qt opens a file, to show that the recorder sees such opens.
  const QString sentinel = folder + "/sentinel";
  QVERIFY(QFile(sentinel).open(QIODevice::WriteOnly));
  std::vector<std::string> opened;
  {
    const std::lock_guard<std::mutex> lock(opens_mutex);
    recording_opens = false;
    opened = opened_paths;
  }
  // A reader still waiting in open() on the FIFO counts as one; a writer that
  // will not wait finds none.
  const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
  const int writer_error = errno;
  if (writer >= 0) ::close(writer);

  QVERIFY(seen.found);
  QCOMPARE(shown, QStringList{"Music"});
  QCOMPARE(writer, -1);
  QCOMPARE(writer_error, ENXIO);
  QVERIFY(std::find(opened.begin(), opened.end(), QFile::encodeName(sentinel).toStdString()) !=
          opened.end());
  for (const std::string& path : opened)
    QVERIFY2(path != fifo.toStdString() && path != log.toStdString(), path.c_str());
}

// A folder on a mounted volume named with bytes that are no UTF-8 is shown,
// chosen, and reaches the scan byte for byte.
void FolderPickerTest::nameThatIsNoUtf8IsChosenAndScannedByteForByte() {
  const QByteArray volume = QFile::encodeName(temp_.path() + "/disc");
  const QByteArray name("\xE9\xE0");
  const QByteArray folder = volume + '/' + name;
  QVERIFY(QDir().mkpath(QFile::decodeName(volume)));
  QCOMPARE(::mkdir(folder.constData(), 0755), 0);
  QCOMPARE(::mkdir((folder + "/Music").constData(), 0755), 0);
  const QByteArray track = folder + "/Music/track01.mp3";
  const int fd = ::open(track.constData(), O_WRONLY | O_CREAT, 0644);
  QVERIFY(fd >= 0);
  ::close(fd);
  // QDir cannot take away a name that is no UTF-8.
  const auto remove = qScopeGuard([&] {
    ::unlink(track.constData());
    ::rmdir((folder + "/Music").constData());
    ::rmdir(folder.constData());
  });
  TMainForm form(MainFormSeams{
      .volumes = [&] { return std::vector<MountedVolume>{{volume, QStringLiteral("CDROM")}}; }});
  form.show();
  Seen seen;
  QStringList shown;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    shown = Expand(picker, volume);
    Choose(picker, folder);
    Press(picker, QDialogButtonBox::Ok);
  });
  form.btnBrowseForFolderClick();

  QVERIFY(seen.found);
  QCOMPARE(shown, QStringList{QFile::decodeName(name)});
  QCOMPARE(form.edtFolderName->text(), QFile::decodeName(folder));
  QCOMPARE(form.edtFolderName->Folder(), folder);

  form.SpinEdit1->SetText("2");
  QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return form.BitBtn2->isEnabled(); }));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < form.Memo1->Count(); ++i) lines.push_back(form.Memo1->Line(i));
  // The root's name heads the listing in upper case, which leaves non-ASCII bytes as they are.
  QVERIFY(!lines.empty());
  QCOMPARE(lines.front(), name.toStdString());
  QVERIFY(std::find(lines.begin(), lines.end(), "track01") != lines.end());
}

void FolderPickerTest::everyCommandOpensThePicker_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("button") << QStringLiteral("btnBrowseForFolder");
  QTest::newRow("menu Browse") << QStringLiteral("BrowseForFolder1");
}

void FolderPickerTest::everyCommandOpensThePicker() {
  QFETCH(QString, command);
  int opened = 0;
  TMainForm form(MainFormSeams{.folder_answer = [&opened] {
    ++opened;
    return std::optional<QByteArray>("/media/cdrom");
  }});
  form.show();
  QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before"));

  if (command == "btnBrowseForFolder")
    QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);
  else
    form.BrowseForFolder1->trigger();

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
  TMainForm form(MainFormSeams{.folder_answer = [answer]() -> std::optional<QByteArray> {
    if (!answer) return std::nullopt;
    return QFile::encodeName(*answer);
  }});
  if (!before.isNull()) form.edtFolderName->setText(before);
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

// A second "Пролистать..." while the picker is open brings that picker to the
// front and opens no other; the open one's answer lands in the field.
void FolderPickerTest::secondBrowseRaisesTheOpenPicker() {
  TMainForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  int most_pickers = 0;
  bool raised = false;
  Seen seen;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    form.activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return form.isActiveWindow(); }));
    // Should a second picker open, it is counted and sent away so the test goes on.
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<TFolderPickerDialog*>(widget); other && other->isVisible()) {
          ++most_pickers;
          if (other != &picker) other->reject();
        }
    });
    QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);
    QCoreApplication::processEvents();
    raised = QTest::qWaitFor([&] { return picker.isActiveWindow(); });
    Choose(picker, folder_);
    Press(picker, QDialogButtonBox::Ok);
  });

  QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);

  QVERIFY(seen.found);
  QCOMPARE(most_pickers, 1);
  QVERIFY(raised);
  QCOMPARE(form.edtFolderName->text(), folder_);
}

// A folder whose listing never comes (a hung network mount) shows "…" and
// holds nothing up: other folders list meanwhile, and its own answer takes
// the "…" item's place when it comes. hasChildren tells a listed folder
// without subfolders from one with them.
void FolderPickerTest::hungFolderNeverBlocksTheTree() {
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  const auto gate = std::make_shared<Gate>();
  const FolderSource source = [gate](const QByteArray& path) -> FolderListing {
    if (path == "/hung") {
      std::unique_lock<std::mutex> lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
      return {{"late"}, {}};
    }
    if (path == "/quick") return {{"a", "b"}, {}};
    return {};
  };
  using Kind = FolderPlace::Kind;
  TFolderTreeModel model(QStringLiteral("Компьютер"), {{Kind::Volume, "/hung", "hung"},
                                                       {Kind::Volume, "/quick", "quick"},
                                                       {Kind::Volume, "/empty", "empty"}},
                         source);
  const QModelIndex top = model.Top();
  const QModelIndex hung = model.index(0, 0, top), quick = model.index(1, 0, top),
                    empty = model.index(2, 0, top);
  const auto names = [&](const QModelIndex& folder) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(folder); ++row) shown << model.index(row, 0, folder).data().toString();
    return shown;
  };
  for (const QModelIndex& folder : {hung, quick, empty}) {
    QVERIFY(model.hasChildren(folder));  // not listed yet: it may have some
    QVERIFY(model.canFetchMore(folder));
    model.fetchMore(folder);
  }
  QCOMPARE(names(hung), QStringList{QStringLiteral("\u2026")});
  const QModelIndex waiting = model.index(0, 0, hung);
  QVERIFY(!model.hasChildren(waiting));
  QVERIFY(!model.canFetchMore(waiting));
  QVERIFY(model.PathOf(waiting).isEmpty());
  QVERIFY(!model.canFetchMore(hung));

  QVERIFY(QTest::qWaitFor([&] { return !model.Pending(quick) && !model.Pending(empty); }));
  QCOMPARE(names(quick), (QStringList{"a", "b"}));
  QVERIFY(model.hasChildren(quick));
  QCOMPARE(model.rowCount(empty), 0);
  QVERIFY(!model.hasChildren(empty));
  QVERIFY(model.Pending(hung));
  QCOMPARE(names(hung), QStringList{QStringLiteral("\u2026")});

  {
    const std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  QVERIFY(QTest::qWaitFor([&] { return !model.Pending(hung); }));
  QCOMPARE(names(hung), QStringList{"late"});
  QCOMPARE(model.PathOf(model.index(0, 0, hung)), QByteArray("/hung/late"));
}

// A handler started while the picker is open is an outermost one: its error
// box comes at once, not when the picker closes.
void FolderPickerTest::errorWhilePickerIsOpenIsShownAtOnce() {
  const int refusal = EAGAIN;
  TMainForm form(MainFormSeams{.scan = {.create_thread = RefuseThreadsWhile(refusal)}});
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.edtFolderName->setText(temp_.path());
  std::vector<ShownMessage> shown;
  std::optional<ScopedMessageObserver> observer;
  observer.emplace([&](const ShownMessage& m) { shown.push_back(m); });
  std::size_t shown_while_open = 0;
  Seen seen;
  WhenPickerOpens(seen, [&](TFolderPickerDialog& picker) {
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    // The job is made once the start check answers, still inside the picker's loop.
    static_cast<void>(QTest::qWaitFor([&] { return !form.Scanning(); }));
    shown_while_open = shown.size();
    Press(picker, QDialogButtonBox::Cancel);
  });

  QTest::mouseClick(form.btnBrowseForFolder, Qt::LeftButton);
  observer.reset();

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
