// Browsing in the catalogue window on real catalogue files: a chosen disc's
// tree is what tamberlo-catalog show lists, folders open on demand, a result
// is shown in its tree, the keys reach everything, copies read as the
// command line writes them, and the window's sizes outlive it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <fstream>

#include "catalog/catalog_store.h"
#include "catalog/disc_adder.h"
#include "catalog_window/catalog_form.h"
#include "catalog_window/disc_tree_model.h"
#include "catalog_window/found_model.h"
#include "cover_window/cover_form.h"
#include "gui_test_main.h"
#include "platform/gui/controls.h"
#include "tests/catalog/catalog_must.h"

using namespace tamberlo;

namespace {

// Creates the parent folders first, then writes exactly size bytes in binary mode. The stream is a
// temporary, so the file is closed when the statement ends and has its full size before a disc is
// read from it.
void MakeFile(const QString& path, qint64 size) {
  QDir().mkpath(QFileInfo(path).path());
  std::ofstream(path.toStdString(), std::ios::binary) << std::string(static_cast<std::size_t>(size), 'x');
}

// Runs the command-line program and returns its raw standard output, so that tests can compare
// byte for byte. A run that does not finish within 60 seconds gives a marker that is no JSON,
// which then fails the caller's check.
QByteArray Output(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(TAMBERLO_CATALOG_EXE), args);
  if (!process.waitForFinished(60000)) return "<no end>";
  return process.readAllStandardOutput();
}

/// Each entry below a folder of show's JSON, "a/" or "a/b.txt", in order,
/// and each folder's totals as "a/: files bytes".
void JsonPaths(const QJsonArray& contents, const QString& prefix, QStringList& paths, QStringList& totals) {
  for (const QJsonValue& value : contents) {
    const QJsonObject entry = value.toObject();
    const bool folder = entry[QStringLiteral("type")].toString() == QStringLiteral("directory");
    const QString path = prefix + entry[QStringLiteral("name")].toString() + (folder ? QStringLiteral("/") : QString());
    paths << path;
    if (!folder) continue;
    // The same format as in OpenAll, since the two lists are compared as plain strings.
    totals << QStringLiteral("%1: %2 %3").arg(path).arg(entry[QStringLiteral("files")].toInteger())
                  .arg(entry[QStringLiteral("bytes")].toInteger());
    // The folder's own path and totals are added before its contents, so the order is depth first,
    // parent before child, just as OpenAll walks the tree.
    JsonPaths(entry[QStringLiteral("contents")].toArray(), path, paths, totals);
  }
}

// Stands in for the user's choice of listing depth. The 20 has to agree with the "-L 20" that
// CopiesReadAsTheCommandLineWritesThem gives to show.
ListingChoice AllLevels() {
  ListingChoice choice;
  choice.options.Levels = 20;
  return choice;
}

}  // namespace

// The tests share one catalogue, built once in initTestCase, but each makes its own window over
// it. They refer to entries by row and to discs by number, so a change to the files made there
// shifts the rows, counts and sizes expected throughout.
class CatalogBrowseTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanup();
  void TheTreeIsWhatShowLists();
  void FoldersOpenOnDemandAndReadTheirLevelAndState();
  void AResultIsShownInItsDiscsTree();
  void AResultShownAgainReadsOnlyWhatTheTreeLacks();
  void TheKeysReachEverything();
  void CopiesReadAsTheCommandLineWritesThem();
  void AFoldersCoverIsItsListing();
  void SizesSplittersAndColumnsOutliveTheWindow();
  void CaptionsAreWholeWhileBrowsing();

 private:
  CatalogFormSeams Seams() const;
  /// Runs the event loop until the window has nothing on its way.
  static bool WaitIdle(const TCatalogForm& form);
  /// Chooses disc number in the list and waits for its top level.
  bool ChooseDisc(TCatalogForm& form, std::int64_t number);
  /// Opens every folder, then lists the tree as "a/" and "a/b.txt".
  QStringList OpenAll(TCatalogForm& form, QStringList& totals);

  // Holds the source files, the catalogue and the settings. Declared before form_, it is destroyed
  // after it, so a window never outlives the folder it works on.
  QTemporaryDir temp_;
  std::string catalog_;
  // A member and not a local of each test, so that cleanup can destroy it even when a failed check
  // returns early.
  std::unique_ptr<TCatalogForm> form_;
};

void CatalogBrowseTest::initTestCase() {
  QVERIFY(temp_.isValid());
  // Must come before the first QSettings object, as setPath does not affect those already made. It
  // also keeps the tests away from the settings of the user who runs them.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp_.filePath("settings"));
  MakeFile(temp_.filePath("music/Альбом/song one.mp3"), 3000);
  // Just over 2 MB, so the album adds up to 3000 + 2097157 + 7 = 2100164 bytes, shown as "2,0 МБ".
  MakeFile(temp_.filePath("music/Альбом/Песня.mp3"), 2 * 1024 * 1024 + 5);
  MakeFile(temp_.filePath("music/Альбом/Ёлка.mp3"), 7);
  MakeFile(temp_.filePath("music/notes.txt"), 10);
  MakeFile(temp_.filePath("music/.dotfile"), 1);
  MakeFile(temp_.filePath("music/.hidden/inside.txt"), 1);
  MakeFile(temp_.filePath("music/b/z.txt"), 5);
  // MakeFile makes folders only on the way to a file, so the empty one is made by itself.
  QDir().mkpath(temp_.filePath("music/Пустая"));
  // Seven folders with the file at level eight: a way long enough to tell folders already read
  // from those still to be read.
  MakeFile(temp_.filePath("deep/a/b/c/d/e/f/g/h.txt"), 8);
  MakeFile(temp_.filePath("deep/a/top.txt"), 8);
  catalog_ = temp_.filePath("catalog.sqlite").toStdString();
  const std::unique_ptr<CatalogStore> store = Must(CatalogStore::Open(catalog_, CatalogStore::Access::kWrite));
  // The order gives the numbers the tests use: music becomes disc 1, MUSIC, and deep becomes disc
  // 2, DEEP.
  Must(AddDisc(*store, temp_.filePath("music").toStdString(), std::nullopt, {}));
  Must(AddDisc(*store, temp_.filePath("deep").toStdString(), std::nullopt, {}));
}

// Qt Test calls this after each test function, passed or failed, so no window carries over into
// the next test.
void CatalogBrowseTest::cleanup() { form_.reset(); }

CatalogFormSeams CatalogBrowseTest::Seams() const {
  CatalogFormSeams seams;
  seams.catalog_path = catalog_;
  seams.listing_choice = AllLevels;
  return seams;
}

// Returns false if the window is still busy after 30 seconds. If nothing is on its way at the
// call, it returns without processing any event, so it can only wait for work that these flags
// already report.
bool CatalogBrowseTest::WaitIdle(const TCatalogForm& form) {
  QDeadlineTimer deadline(30000);
  const auto busy = [&form] { return form.Busy() || form.TreeBusy() || form.Tree()->Reading(); };
  while (busy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asks again instead of looking at the deadline, so work that ends in the last pass still counts
  // as done.
  return !busy();
}

// Waits first, because the list has to be filled before it can be searched. Each item carries its
// disc number under Qt::UserRole.
bool CatalogBrowseTest::ChooseDisc(TCatalogForm& form, std::int64_t number) {
  if (!WaitIdle(form)) return false;
  for (int at = 0; at < form.listDiscs->topLevelItemCount(); ++at) {
    QTreeWidgetItem* item = form.listDiscs->topLevelItem(at);
    if (item->data(0, Qt::UserRole).toLongLong() == number) form.listDiscs->setCurrentItem(item);
  }
  // If the list has no such number, the tree keeps the disc it had, and this comparison turns that
  // into false. Disc() is tested before it is dereferenced, as it may be null when no disc is
  // chosen.
  return WaitIdle(form) && form.Tree()->Disc() && form.Tree()->Disc()->number == number;
}

// Appends to totals, so the caller passes an empty list for each disc. The lambda is held in a
// std::function because it calls itself.
QStringList CatalogBrowseTest::OpenAll(TCatalogForm& form, QStringList& totals) {
  TDiscTreeModel& tree = *form.Tree();
  QStringList paths;
  // Depth first, as the listing goes: each folder opened where it is met.
  const std::function<void(const QModelIndex&, const QString&)> walk = [&](const QModelIndex& folder,
                                                                           const QString& prefix) {
    // The invalid index is the root, whose rows ChooseDisc has already waited for, so only real
    // folders need opening.
    if (folder.isValid()) {
      form.treeDisc->expand(folder);
      // A folder has no rows until it has been read, so rowCount below would give 0 without this
      // wait.
      WaitIdle(form);
    }
    for (int row = 0; row < tree.rowCount(folder); ++row) {
      const QModelIndex child = tree.index(row, 0, folder);
      const QString path = prefix + child.data().toString() + (tree.IsFolder(child) ? QStringLiteral("/") : QString());
      paths << path;
      if (!tree.IsFolder(child)) continue;
      // Only folders get this far, so the totals can be dereferenced.
      const FolderTotals inside = *tree.Totals(child);
      totals << QStringLiteral("%1: %2 %3").arg(path).arg(inside.files).arg(inside.bytes);
      walk(child, path);
    }
  };
  walk(QModelIndex(), QString());
  return paths;
}

void CatalogBrowseTest::TheTreeIsWhatShowLists() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  // Disc 1 covers hidden names, Cyrillic and an empty folder; disc 2 covers depth.
  for (const std::int64_t number : {1, 2}) {
    QVERIFY(ChooseDisc(*form_, number));
    // 99 levels go far beyond the eight of the deepest file, so show cuts nothing off.
    const QJsonDocument shown = QJsonDocument::fromJson(
        Output({"--catalog", QString::fromStdString(catalog_), "show", "-L", "99", "--format", "json",
                QString::number(number)}));
    QVERIFY(shown.isArray());
    QStringList expected, expected_totals, totals;
    JsonPaths(shown.array()[0].toObject()[QStringLiteral("contents")].toArray(), QString(), expected, expected_totals);
    // Keeps two empty lists from passing as equal.
    QVERIFY(expected.size() > 3);
    // Fills totals as well, so it has to come before the comparison of totals.
    QCOMPARE(OpenAll(*form_, totals), expected);
    QCOMPARE(totals, expected_totals);
  }
  // The disc's top and its totals, in Russian forms.
  QVERIFY(ChooseDisc(*form_, 1));
  // The folders are Альбом, Пустая and b. The files are three songs, notes.txt, z.txt and
  // .dotfile; the folder .hidden and its file are not counted. Together 2100180 bytes, or 2.003
  // times 1048576.
  QCOMPARE(form_->lblTreeTotals->text(), QStringLiteral("Диск «MUSIC»: 3 папки, 6 файлов, 2,0 МБ"));
}

void CatalogBrowseTest::FoldersOpenOnDemandAndReadTheirLevelAndState() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(ChooseDisc(*form_, 1));
  TDiscTreeModel& tree = *form_->Tree();
  // Three folders, .dotfile and notes.txt; .hidden has no row. The tests rely on row 1 being
  // Альбом, row 2 Пустая and row 4 notes.txt.
  QCOMPARE(tree.rowCount(), 5);
  const QModelIndex album = tree.index(1, 0);
  QCOMPARE(album.data().toString(), QStringLiteral("Альбом"));
  // Known to hold something before it is read, read only when opened.
  QVERIFY(tree.hasChildren(album));
  // hasChildren is true while rowCount is still 0: the view can offer to open the folder before
  // its entries are loaded.
  QVERIFY(!tree.ChildrenRead(album));
  QCOMPARE(tree.rowCount(album), 0);
  // Only the start is compared, as the text goes on after the size. The counts are there before
  // the folder is read.
  QVERIFY(album.data(Qt::AccessibleDescriptionRole).toString().startsWith(
      QStringLiteral("папка, уровень 1, свёрнута, 0 папок, 3 файла, 2,0 МБ, ")));
  QCOMPARE(tree.index(1, TDiscTreeModel::kSize).data().toString(), QStringLiteral("2,0 МБ"));
  QCOMPARE(tree.index(1, TDiscTreeModel::kFiles).data().toString(), QStringLiteral("3"));
  form_->treeDisc->expand(album);
  QVERIFY(WaitIdle(*form_));
  QVERIFY(tree.ChildrenRead(album));
  QCOMPARE(tree.rowCount(album), 3);
  QVERIFY(album.data(Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("папка, уровень 1, развёрнута")));
  // Taken only after the wait, since the album had no row 0 before it was read.
  const QModelIndex song = tree.index(0, 0, album);
  QVERIFY(song.data(Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("файл, уровень 2, ")));
  // An empty folder has nothing to open.
  const QModelIndex empty = tree.index(2, 0);
  QCOMPARE(empty.data().toString(), QStringLiteral("Пустая"));
  QVERIFY(!tree.hasChildren(empty));
  QVERIFY(empty.data(Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("папка, уровень 1, пустая")));
  // The chosen folder's totals are said under the tree.
  form_->treeDisc->setCurrentIndex(album);
  QCOMPARE(form_->lblTreeTotals->text(), QStringLiteral("Папка «Альбом»: 0 папок, 3 файла, 2,0 МБ"));
  // Read again, the list keeps the disc's tree as it was opened.
  form_->ReloadDiscs();
  QVERIFY(WaitIdle(*form_));
  // The index is asked for anew, because one taken before the reload need not be valid after it.
  QVERIFY(form_->treeDisc->isExpanded(tree.index(1, 0)));
}

void CatalogBrowseTest::AResultIsShownInItsDiscsTree() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  // Starts on disc 1 so that the result, which lies on disc 2, makes the window change discs as
  // well.
  QVERIFY(ChooseDisc(*form_, 1));
  form_->edtFind->setText(QStringLiteral("h.txt"));
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(form_->Found()->rowCount(), 1);
  form_->gridFound->setFocus();
  form_->gridFound->selectRow(0);
  QTest::keyClick(form_->gridFound, Qt::Key_Return);
  QVERIFY(WaitIdle(*form_));
  TDiscTreeModel& tree = *form_->Tree();
  QCOMPARE(tree.Disc()->name, std::string("DEEP"));
  QCOMPARE(form_->listDiscs->currentItem()->text(0), QStringLiteral("DEEP"));
  const QModelIndex chosen = form_->treeDisc->currentIndex();
  QCOMPARE(tree.PathOf(chosen), std::string("/a/b/c/d/e/f/g/h.txt"));
  // Climbs from the file through g, f and so on to a; the parent of a top-level entry is invalid,
  // which ends the loop.
  for (QModelIndex up = chosen.parent(); up.isValid(); up = up.parent()) QVERIFY(form_->treeDisc->isExpanded(up));
  // The row must also have been scrolled into view, not merely made current.
  QVERIFY(form_->treeDisc->visualRect(chosen).intersects(form_->treeDisc->viewport()->rect()));
  QVERIFY(form_->treeDisc->hasFocus());
  // A folder found is shown as the folder, by double-click as by Enter.
  form_->edtFind->setText(QStringLiteral("Альбом"));
  QVERIFY(WaitIdle(*form_));
  // One row, although three files lie in that folder: the search goes by an entry's own name, not
  // by its path.
  QCOMPARE(form_->Found()->rowCount(), 1);
  form_->gridFound->selectRow(0);
  QCoreApplication::processEvents();
  // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
  // grid itself.
  const QPoint at = form_->gridFound->visualRect(form_->Found()->index(0, TFoundModel::kName)).center();
  QTest::mouseClick(form_->gridFound->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(form_->gridFound->viewport(), Qt::LeftButton, {}, at);
  QVERIFY(WaitIdle(*form_));
  // The path of a folder ends in a slash, that of a file does not.
  QCOMPARE(QString::fromStdString(tree.PathOf(form_->treeDisc->currentIndex())), QStringLiteral("/Альбом/"));
  QCOMPARE(form_->listDiscs->currentItem()->text(0), QStringLiteral("MUSIC"));
}

// The folders the tree holds are not read again: the way is read from the
// last of them down, and a way the tree holds whole is shown at once.
void CatalogBrowseTest::AResultShownAgainReadsOnlyWhatTheTreeLacks() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(ChooseDisc(*form_, 2));
  TDiscTreeModel& tree = *form_->Tree();
  // Returns right after the trigger without waiting, so the caller can see whether the action
  // started any reading. It insists on a single result, so row 0 is certain to be the one meant.
  const auto show = [this](const QString& name) {
    form_->edtFind->setText(name);
    if (!WaitIdle(*form_) || form_->Found()->rowCount() != 1) return false;
    form_->gridFound->selectRow(0);
    form_->actShowInTree->trigger();
    return true;
  };
  QVERIFY(show(QStringLiteral("top.txt")));
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(tree.PathOf(form_->treeDisc->currentIndex()), std::string("/a/top.txt"));
  // The first result left /a/ read, so this one needs only the way from b down to g.
  QVERIFY(show(QStringLiteral("h.txt")));
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(tree.PathOf(form_->treeDisc->currentIndex()), std::string("/a/b/c/d/e/f/g/h.txt"));
  // Collapsing hides the rows, but the model keeps what it has read. Moving the current row to the
  // top then makes sure that the check on the chosen row below sees a new choice.
  form_->treeDisc->collapseAll();
  form_->treeDisc->setCurrentIndex(tree.index(0, 0));
  form_->actShowInTree->trigger();
  // Has to stand before any wait: after WaitIdle it would hold even if folders had been read
  // again.
  QVERIFY(!form_->TreeBusy());
  const QModelIndex chosen = form_->treeDisc->currentIndex();
  QCOMPARE(tree.PathOf(chosen), std::string("/a/b/c/d/e/f/g/h.txt"));
  for (QModelIndex up = chosen.parent(); up.isValid(); up = up.parent()) QVERIFY(form_->treeDisc->isExpanded(up));
}

void CatalogBrowseTest::TheKeysReachEverything() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // hasFocus is true only in the active window, so the focus checks below depend on this.
  QApplication::setActiveWindow(form_.get());
  QVERIFY(WaitIdle(*form_));
  form_->edtFind->setFocus();
  QTest::keyClicks(form_->edtFind, QStringLiteral("mp3"));
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(form_->Found()->rowCount(), 3);
  // Down from the search field moves into the results, on the first one.
  QTest::keyClick(form_->edtFind, Qt::Key_Down);
  QVERIFY(form_->gridFound->hasFocus());
  QCOMPARE(form_->gridFound->currentIndex().row(), 0);
  // Tab goes on to the discs, their tree and the disc buttons.
  QList<QWidget*> stops;
  // The focus chain is a ring that starts here at the grid and also holds widgets Tab skips, such
  // as hidden or disabled ones, hence the filter. The grid itself qualifies, so the loop reaches
  // four stops even if it has to go round again.
  for (QWidget* at = form_->gridFound; stops.size() < 4; at = at->nextInFocusChain())
    if ((at->focusPolicy() & Qt::TabFocus) && at->isVisible() && at->isEnabled()) stops << at;
  const QList<QWidget*> expected{form_->gridFound, form_->listDiscs, form_->treeDisc, static_cast<QWidget*>(form_->btnAdd)};
  QCOMPARE(stops, expected);
  // Ctrl+F from anywhere, and Alt+Н, the caption's key, go back to the field.
  form_->treeDisc->setFocus();
  QTest::keyClick(form_->treeDisc, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(form_->edtFind->hasFocus());
  form_->treeDisc->setFocus();
  // 0x41D is the code point of the capital Н, which Qt uses as the key code for such letters; the
  // typed text is given beside it.
  QTest::sendKeyEvent(QTest::Click, form_->treeDisc, Qt::Key(0x41D), QStringLiteral("н"), Qt::AltModifier);
  QVERIFY(form_->edtFind->hasFocus());
  // Esc clears the search, and closes the window once it is clear.
  form_->gridFound->setFocus();
  // Pressed in the results, not in the field, to show that Esc clears the search from there too
  // and moves the focus back.
  QTest::keyClick(form_->gridFound, Qt::Key_Escape);
  QVERIFY(form_->edtFind->text().isEmpty());
  QVERIFY(form_->edtFind->hasFocus());
  QVERIFY(form_->isVisible());
  QTest::keyClick(form_->edtFind, Qt::Key_Escape);
  QVERIFY(!form_->isVisible());
}

void CatalogBrowseTest::CopiesReadAsTheCommandLineWritesThem() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(ChooseDisc(*form_, 1));
  QClipboard& clipboard = *QGuiApplication::clipboard();
  // A result: disc name, tab, path, as find writes it; several a line each.
  form_->edtFind->setText(QStringLiteral("mp3"));
  QVERIFY(WaitIdle(*form_));
  form_->gridFound->setFocus();
  // The second row, so that a copy which always took the first would fail.
  form_->gridFound->selectRow(1);
  QTest::keyClick(form_->gridFound, Qt::Key_C, Qt::ControlModifier);
  const FoundRow& second = form_->Found()->Rows()[1];
  // The folder part already ends in a slash, so folder and name join into the full path.
  QCOMPARE(clipboard.text(), QString::fromStdString("MUSIC\t" + second.folder + second.name));
  form_->gridFound->selectAll();
  form_->actCopyPath->trigger();
  const QString found = QString::fromUtf8(Output({"--catalog", QString::fromStdString(catalog_), "find", "mp3"}));
  // The program ends its last line with a newline and the copy does not, so one is added. The
  // comparison covers the order of the results too.
  QCOMPARE(clipboard.text() + u'\n', found);
  // In the tree: the chosen entry's path, and the listing as show writes it.
  TDiscTreeModel& tree = *form_->Tree();
  form_->treeDisc->setFocus();
  form_->treeDisc->setCurrentIndex(tree.index(4, 0));
  QTest::keyClick(form_->treeDisc, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard.text(), QStringLiteral("MUSIC\t/notes.txt"));
  form_->actTreeCopyList->trigger();
  QVERIFY(WaitIdle(*form_));
  // Compared as UTF-8 bytes, line ends included. The depth of 20 is the one AllLevels gives the
  // window.
  QCOMPARE(clipboard.text().toUtf8(), Output({"--catalog", QString::fromStdString(catalog_), "show", "-L", "20", "1"}));
  form_->treeDisc->setCurrentIndex(tree.index(1, 0));
  QTest::keyClick(form_->treeDisc, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard.text(), QStringLiteral("MUSIC\t/Альбом/"));
  // With Shift the same key copies the chosen folder's listing instead of its path.
  QTest::keyClick(form_->treeDisc, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(WaitIdle(*form_));
  const QStringList lines = clipboard.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // At least the heading and the three songs.
  QVERIFY(lines.size() >= 4);
  QVERIFY2(lines.front().contains(QStringLiteral("АЛЬБОМ")), qPrintable(lines.front()));
  // Whole lines are compared, and the listing drops the extension: "Песня", not "Песня.mp3". So
  // "notes" is the line that would appear if the listing ran beyond the album.
  QVERIFY(lines.contains(QStringLiteral("Песня")));
  QVERIFY(!lines.contains(QStringLiteral("notes")));
}

// From the tree, the chosen folder's listing titled with its name; from a
// result, its whole disc's.
void CatalogBrowseTest::AFoldersCoverIsItsListing() {
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(ChooseDisc(*form_, 1));
  form_->treeDisc->setCurrentIndex(form_->Tree()->index(1, 0));
  form_->actTreeCover->trigger();
  QVERIFY(WaitIdle(*form_));
  QVERIFY(form_->CoverForm && form_->CoverForm->isVisible());
  // A copy of the request, taken before the second cover changes the form's settings.
  const CoverRequest folder = form_->CoverForm->Settings();
  QCOMPARE(folder.title, std::string("Альбом"));
  QStringList lines;
  for (const cover::ListingLine& line : *folder.lines) lines << QString::fromStdString(line.text);
  QVERIFY2(lines.contains(QStringLiteral("Песня")) && !lines.contains(QStringLiteral("notes")), qPrintable(lines.join(u'|')));
  form_->edtFind->setText(QStringLiteral("h.txt"));
  QVERIFY(WaitIdle(*form_));
  // The album of disc 1 was the last choice in the tree, so the title DEEP below can only come
  // from the result.
  form_->gridFound->selectRow(0);
  form_->actFoundCover->trigger();
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(form_->CoverForm->Settings().title, std::string("DEEP"));
}

void CatalogBrowseTest::SizesSplittersAndColumnsOutliveTheWindow() {
  // Drops the sizes that windows of earlier tests may have saved. The temporary object writes the
  // change out when it is destroyed, before the window is made.
  QSettings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo")).clear();
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->resize(1111, 777);
  form_->splitMain->setSizes({250, 420});
  form_->splitDiscs->setSizes({180, 600});
  form_->gridFound->horizontalHeader()->resizeSection(TFoundModel::kFolder, 222);
  form_->treeDisc->header()->resizeSection(TDiscTreeModel::kModified, 171);
  // Read back instead of reusing the numbers above, because a splitter fits the sizes it is given
  // to the room it has.
  const QList<int> main_sizes = form_->splitMain->sizes(), disc_sizes = form_->splitDiscs->sizes();
  form_->close();
  // The first window is gone before the second is made, so the sizes can pass between them only
  // through the settings.
  form_.reset();
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QCOMPARE(form_->size(), QSize(1111, 777));
  QCOMPARE(form_->splitMain->sizes(), main_sizes);
  QCOMPARE(form_->splitDiscs->sizes(), disc_sizes);
  QCOMPARE(form_->gridFound->horizontalHeader()->sectionSize(TFoundModel::kFolder), 222);
  QCOMPARE(form_->treeDisc->header()->sectionSize(TDiscTreeModel::kModified), 171);
  // Shows that the settings went to the folder set in initTestCase.
  QVERIFY(QFile::exists(temp_.filePath("settings/tamberlo/tamberlo.conf")));
}

// At its first size, in the font a fresh Debian machine has, with a result
// shown in its tree: every caption and header whole. With
// TAMBERLO_SCREENSHOTS set, the window is kept there as a picture to look at.
void CatalogBrowseTest::CaptionsAreWholeWhileBrowsing() {
  // Without saved sizes the window opens at its first size, whatever the test before left behind.
  QSettings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo")).clear();
  form_ = std::make_unique<TCatalogForm>(Seams());
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->edtFind->setText(QStringLiteral("песня"));
  QVERIFY(WaitIdle(*form_));
  form_->gridFound->selectRow(0);
  form_->actShowInTree->trigger();
  QVERIFY(WaitIdle(*form_));
  // Lets layout changes caused by the new texts take effect before anything is measured.
  QCoreApplication::processEvents();
  for (QLabel* label : {form_->lblTree, form_->lblTreeTotals, form_->lblDiscs, form_->lblCount})
    QVERIFY2(label->width() >= label->minimumSizeHint().width() && label->height() >= label->heightForWidth(label->width()),
             qPrintable(label->text()));
  // sectionSizeHint is the width a header needs for its caption, so a narrower section would cut
  // the text.
  for (QHeaderView* header : {form_->gridFound->horizontalHeader(), form_->treeDisc->header()})
    for (int column = 0; column < header->count(); ++column)
      QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
               qPrintable(header->model()->headerData(column, Qt::Horizontal).toString()));
  if (const QByteArray folder = qgetenv("TAMBERLO_SCREENSHOTS"); !folder.isEmpty()) {
    QVERIFY(form_->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/catalog_browse.png")));
    // The second picture shows the window at its smallest; the checks above apply only to its
    // first size.
    form_->resize(form_->minimumSizeHint());
    QCoreApplication::processEvents();
    QVERIFY(form_->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/catalog_browse_small.png")));
  }
}

TAMBERLO_GUI_TEST_MAIN(CatalogBrowseTest)
#include "catalog_browse_test.moc"
