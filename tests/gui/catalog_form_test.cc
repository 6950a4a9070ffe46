// The catalogue window on real catalogue files: search as the user types,
// the discs changed and added, a catalogued disc's cover, and the window's
// words for a catalogue it cannot use; the main window's two menu items.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <sqlite3.h>
#include <sys/time.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "box_log.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_adder.h"
#include "catalog/disc_list.h"
#include "catalog/disc_writer.h"
#include "catalog_window/catalog_form.h"
#include "catalog_window/catalog_text.h"
#include "catalog_window/found_model.h"
#include "cover/listing_file.h"
#include "cover_window/cover_form.h"
#include "cover_window/cover_preview.h"
#include "gui_test_main.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/pane/memo.h"
#include "scan_job_wait.h"
#include "tests/catalog/catalog_must.h"
#include "ui/main_form.h"

using namespace tamberlo;

namespace {

// Drives TCatalogForm and TMainForm through their own widgets and checks what they show against a
// second source: the output of the tamberlo-catalog program, the catalogue file opened again, or
// fixed Russian texts. initTestCase builds one two-disc catalogue, and a test that changes discs
// works on a FreshCatalog copy instead. Tests fill in a CatalogFormSeams first, since its hooks
// replace the dialogs and slow the searches, then build the window and act on it. The window works
// in the background, so WaitIdle or a QTRY check comes between an action and reading its result.
CatalogFormSeams On(const std::string& catalog) {
  CatalogFormSeams seams;
  seams.catalog_path = catalog;
  return seams;
}

/// A file of size bytes modified at utc_seconds.
void MakeFile(const QString& path, qint64 size, std::int64_t utc_seconds) {
  QDir().mkpath(QFileInfo(path).path());
  // The temporary stream is closed at the end of this statement, before utimes runs. Were it still
  // open, a later flush would set the modification time to now and the date filters would see the
  // wrong day.
  std::ofstream(path.toStdString(), std::ios::binary) << std::string(static_cast<std::size_t>(size), 'x');
  const timeval times[2] = {{utc_seconds, 0}, {utc_seconds, 0}};
  utimes(path.toLocal8Bit().constData(), times);
}

// 2024-01-15, 2024-06-15 and 2024-11-15, noon UTC: a day away from any
// filter's edge in every time zone.
constexpr std::int64_t kJanuary = 1705320000, kJune = 1718452800, kNovember = 1731672000;

// Runs the command-line program to its end and returns its standard output. If it cannot start or
// takes over 60 seconds, the odd text returned in place of rows makes the caller's comparison fail
// with a visible reason.
QString Output(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(TAMBERLO_CATALOG_EXE), args);
  if (!process.waitForFinished(60000)) return QStringLiteral("<no end>");
  return QString::fromUtf8(process.readAllStandardOutput());
}

/// The rows as tamberlo-catalog find writes them: disc name, tab, path.
QString FindLines(const TFoundModel& model) {
  // Rows are written in the model's present order, so comparing this text checks the order of the
  // answer as well as its contents. A folder gets a closing slash, a file none.
  QString lines;
  for (const FoundRow& row : model.Rows())
    lines += QString::fromStdString(row.disc_name + "\t" + row.folder + row.name + (row.is_folder ? "/" : "") + "\n");
  return lines;
}

// Opens the file with a store of its own, so the names are those saved in the catalogue and not
// what the window believes it saved.
std::vector<std::string> DiscNames(const std::string& catalog) {
  const std::unique_ptr<CatalogStore> store = Must(CatalogStore::Open(catalog, CatalogStore::Access::kRead));
  std::vector<std::string> names;
  Must(ForEachDisc(*store, [&names](const DiscRecord& disc) { names.push_back(disc.name); }));
  return names;
}

// A sound database gives the single row "ok", while a damaged one gives a row for each problem.
// The callback joins them all, so a failed comparison shows the problems themselves.
std::string IntegrityCheck(const std::string& catalog) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string result;
  sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) += values[0] ? values[0] : "";
    // Zero tells SQLite to go on to the next row; any other value would end the query early.
    return 0;
  }, &result, nullptr);
  sqlite3_close(db);
  return result;
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, and runs a test once for each
// row of the slot of the same name ending in _data. initTestCase runs once before them all,
// cleanup after each test or row.
class CatalogFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanup();
  void ResultsAreTheCommandLinesFind_data();
  void ResultsAreTheCommandLinesFind();
  void TheNewestQueryWinsOverASlowerOlderOne();
  void ABroadSearchShowsItsFirstRowsBeforeTheRest();
  void RowsReadWholeAndSizesInTheUsersHabits();
  void ByteCountsTakeTheirRussianForm();
  void AnAddRunsAsideAndAStoppedOneLeavesNothing_data();
  void AnAddRunsAsideAndAStoppedOneLeavesNothing();
  void DiscsAreRenamedAndRemovedAfterAsking_data();
  void DiscsAreRenamedAndRemovedAfterAsking();
  void AChangeWaitingForAnotherWriterShowsItAndIsNeverDropped_data();
  void AChangeWaitingForAnotherWriterShowsItAndIsNeverDropped();
  void ADiscsCoverIsTheCoverProgramsListing();
  void ACatalogueItCannotUseIsSaidInRussian_data();
  void ACatalogueItCannotUseIsSaidInRussian();
  void MainMenuOpensTheWindowAndAddsTheScannedFolder();
  void AccessKeysAreUniqueAndEscapeCloses();

 private:
  /// A fresh copy of the two-disc catalogue, for a test that changes it.
  std::string FreshCatalog(const QString& name);
  /// Runs the event loop until the window has nothing on its way.
  static bool WaitIdle(const TCatalogForm& form);

  // Declared first and so destroyed last: the folder with the catalogues outlives the window that
  // uses them.
  QTemporaryDir temp_;
  // Shared by the tests, which count on its two discs, MUSIC as number 1 and Фото as number 2.
  // Only initTestCase writes to it; a test that adds, renames or removes must take a FreshCatalog.
  std::string catalog_;
  // A member and not a local, so that cleanup can destroy the window even when a failed check
  // leaves the test halfway.
  std::unique_ptr<TCatalogForm> form_;
};

void CatalogFormTest::initTestCase() {
  QVERIFY(temp_.isValid());
  // The window keeps its sizes: here, not in the user's settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp_.filePath("settings"));
  // Sizes and dates are chosen so that each filter row keeps some files and drops others. Changing
  // one shifts the expected sort order, the size texts and the filter results further down.
  MakeFile(temp_.filePath("music/Альбом/song one.mp3"), 3000, kJanuary);
  MakeFile(temp_.filePath("music/Альбом/Песня.mp3"), 2 * 1024 * 1024 + 5, kJune);
  MakeFile(temp_.filePath("music/notes.txt"), 10, kNovember);
  MakeFile(temp_.filePath("photos/sea/shore.jpg"), 700 * 1024, kJune);
  MakeFile(temp_.filePath("photos/list.txt"), 100, kJanuary);
  catalog_ = temp_.filePath("catalog.sqlite").toStdString();
  const std::unique_ptr<CatalogStore> store = Must(CatalogStore::Open(catalog_, CatalogStore::Access::kWrite));
  // Without a given name the disc is named after its folder, in capitals: "music" becomes MUSIC.
  // The second disc is given its name, which covers both ways and puts a Cyrillic name in the
  // list.
  Must(AddDisc(*store, temp_.filePath("music").toStdString(), std::nullopt, {}));
  Must(AddDisc(*store, temp_.filePath("photos").toStdString(), std::string("Фото"), {}));
}

// Runs between the rows of one test too, so the old window is gone before the next row replaces
// the catalogue file under the same name.
void CatalogFormTest::cleanup() { form_.reset(); }

std::string CatalogFormTest::FreshCatalog(const QString& name) {
  const QString path = temp_.filePath(name);
  // QFile::copy refuses to overwrite, and the rows of a test share one file name. Without the
  // removal the second row would start from the catalogue the first one changed.
  QFile::remove(path);
  QFile::copy(QString::fromStdString(catalog_), path);
  return path.toStdString();
}

bool CatalogFormTest::WaitIdle(const TCatalogForm& form) {
  // Events are handled in slices of about 5 ms, with Busy asked again after each, for 30 seconds
  // at most. A window that is idle on entry returns at once with no event handled, so call this
  // after the action that starts the work. The result is false on a timeout and must be checked.
  QDeadlineTimer deadline(30000);
  while (form.Busy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return !form.Busy();
}

void CatalogFormTest::ResultsAreTheCommandLinesFind_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("whole_path");
  QTest::addColumn<int>("disc");
  QTest::addColumn<QStringList>("filters");  // min size, max size, after, before as typed
  QTest::addColumn<QStringList>("find_args");
  // The file is Песня.mp3, so this passes only if case is ignored for Cyrillic letters too, not
  // just for Latin ones.
  QTest::newRow("name, any case") << "ПЕСНЯ" << false << 0 << QStringList{} << QStringList{"ПЕСНЯ"};
  // The pattern crosses the slash between a folder and a file, Альбом/song one.mp3, so no bare
  // name can match it.
  QTest::newRow("whole path") << "альбом/s" << true << 0 << QStringList{} << QStringList{"--path", "альбом/s"};
  // Both discs have names with an "s" in them, such as song one.mp3 and shore.jpg, so a disc
  // choice that was ignored would show extra rows.
  QTest::newRow("one disc") << "s" << false << 2 << QStringList{} << QStringList{"--disc", "2", "s"};
  // The window takes Russian units, a decimal comma and either case. 2,5 мб is 2.5 × 1048576 =
  // 2621440 bytes, the figure given to the program. Of the five files, those of 3000, 716800 and
  // 2097157 bytes fit; those of 10 and 100 do not.
  QTest::newRow("sizes") << "." << false << 0 << QStringList{"1 КБ", "2,5 мб", "", ""}
                         << QStringList{"--min-size", "1K", "--max-size", "2621440", "."};
  // Only the two June files lie between the first of March and the first of November; the January
  // and November ones fall outside. The window reads day.month.year, the program year-month-day.
  QTest::newRow("dates") << "." << false << 0 << QStringList{"", "", "01.03.2024", "01.11.2024"}
                         << QStringList{"--newer", "2024-03-01", "--older", "2024-11-01", "."};
}

void CatalogFormTest::ResultsAreTheCommandLinesFind() {
  QFETCH(QString, pattern);
  QFETCH(bool, whole_path);
  QFETCH(int, disc);
  QFETCH(QStringList, filters);
  QFETCH(QStringList, find_args);
  form_ = std::make_unique<TCatalogForm>(On(catalog_));
  QVERIFY(WaitIdle(*form_));
  // One entry for all discs, then the two discs. An index in this box therefore equals the disc
  // number passed to --disc, with 0 meaning no restriction.
  QCOMPARE(form_->cbDisc->count(), 3);
  form_->chkPath->setChecked(whole_path);
  form_->cbDisc->setCurrentIndex(disc);
  if (!filters.isEmpty()) {
    form_->edtMinSize->setText(filters[0]);
    form_->edtMaxSize->setText(filters[1]);
    form_->edtNewer->setText(filters[2]);
    form_->edtOlder->setText(filters[3]);
  }
  // The pattern goes in last, so the search waited for below is made with the path, disc and
  // filter choices already set.
  form_->edtFind->setText(pattern);
  QVERIFY(WaitIdle(*form_));
  const QString expected = Output(QStringList{"--catalog", QString::fromStdString(catalog_), "find"} + find_args);
  // Guards against an empty success: if the program printed nothing and the window found nothing,
  // the comparison below would pass without proving anything.
  QVERIFY(!expected.isEmpty());
  QCOMPARE(FindLines(*form_->Found()), expected);
  QCOMPARE(form_->lblCount->text(), QStringLiteral("Найдено: %1").arg(expected.count(u'\n')));
}

void CatalogFormTest::TheNewestQueryWinsOverASlowerOlderOne() {
  // "s" answers long after "so" was asked for: its answer must never land.
  std::atomic<int> slow_started{0};
  CatalogFormSeams seams = On(catalog_);
  // Only the query for exactly "s" is counted and held back for 400 ms. The one for "so" runs at
  // full speed and can overtake it.
  seams.search.before_query = [&slow_started](const EntryQuery& query) {
    if (query.pattern != "s") return;
    ++slow_started;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  };
  form_ = std::make_unique<TCatalogForm>(seams);
  form_->show();
  QVERIFY(WaitIdle(*form_));
  // Typed key by key, since setText would ask for "so" alone. Each key changes the field, so "s"
  // is asked for first and is then out of date.
  QTest::keyClicks(form_->edtFind, QStringLiteral("so"));
  QVERIFY(WaitIdle(*form_));
  const QString so = Output({"--catalog", QString::fromStdString(catalog_), "find", "so"});
  QCOMPARE(FindLines(*form_->Found()), so);
  // Proves that the slow query really began; otherwise the check after the pause would hold for
  // want of any rival. The 500 ms pause outlasts the 400 ms delay, so a late answer has had time
  // to arrive and do harm.
  QTRY_COMPARE(slow_started.load(), 1);
  QTest::qWait(500);
  QCOMPARE(FindLines(*form_->Found()), so);
  // Enter asks again at once; emptied, the field shows nothing.
  QTest::keyClick(form_->edtFind, Qt::Key_Return);
  // Checked with no event loop in between: the key press itself must start the search, without a
  // typing delay.
  QVERIFY(form_->Busy());
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(FindLines(*form_->Found()), so);
  form_->edtFind->clear();
  QCOMPARE(form_->Found()->rowCount(), 0);
}

void CatalogFormTest::ABroadSearchShowsItsFirstRowsBeforeTheRest() {
  const std::string catalog = FreshCatalog(QStringLiteral("broad.sqlite"));
  // The number is padded to three digits, so order by name is also order by number, and the size
  // in bytes equals the number. Sorting by size therefore has one right answer, with file 249 the
  // largest.
  for (int n = 0; n < 250; ++n) MakeFile(temp_.filePath("broad/file %1.txt").arg(n, 3, 10, QChar(u'0')), n, kJune);
  {
    const std::unique_ptr<CatalogStore> store = Must(CatalogStore::Open(catalog, CatalogStore::Access::kWrite));
    Must(AddDisc(*store, temp_.filePath("broad").toStdString(), std::nullopt, {}));
  }
  // The search holds after handing over its first rows, until let go. Shared
  // with the worker, which may outlive a failed check here.
  struct Hold {
    // The test sets go_on to release the search, and the search raises held each time it reaches
    // the pause. Both are atomic because two threads use them.
    std::atomic<bool> go_on{false};
    std::atomic<int> held{0};
  };
  const auto hold = std::make_shared<Hold>();
  std::atomic<bool>& go_on = hold->go_on;
  std::atomic<int>& held = hold->held;
  CatalogFormSeams seams = On(catalog);
  // The hook captures the shared pointer by value, which keeps Hold alive for as long as the hook
  // exists. The wait gives up after some 10 seconds of sleeps, so a failed test cannot leave the
  // worker stuck.
  seams.search.after_first_rows = [hold] {
    ++hold->held;
    for (int waited = 0; !hold->go_on && waited < 10000; waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  form_ = std::make_unique<TCatalogForm>(seams);
  form_->show();
  QVERIFY(WaitIdle(*form_));
  form_->edtFind->setText(QStringLiteral("file"));
  // The window shows the first 200 of the 250 rows while the search is held. Busy must still be
  // true, and the label must say that the count is not final.
  QTRY_COMPARE(form_->Found()->rowCount(), 200);
  QVERIFY(form_->Busy());
  QCOMPARE(form_->lblCount->text(), QStringLiteral("Найдено: 200, поиск продолжается…"));
  const QString all = Output({"--catalog", QString::fromStdString(catalog), "find", "file"});
  QCOMPARE(FindLines(*form_->Found()), all.section(u'\n', 0, 199) + u'\n');
  go_on = true;
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(FindLines(*form_->Found()), all);
  QCOMPARE(form_->lblCount->text(), QStringLiteral("Найдено: 250"));
  // Sorted by a column, the table waits for the whole answer: the first
  // rows would show out of their place.
  go_on = false;
  form_->Found()->sort(TFoundModel::kSize, Qt::DescendingOrder);
  // The trailing space makes this a new query with the same 250 matches, as in "file 000.txt".
  // go_on was cleared beforehand, so this search stops at the hold like the first.
  form_->edtFind->setText(QStringLiteral("file "));
  // A count of 2 shows the second search has its first rows ready. The short wait then gives them
  // a chance to reach the table, and the unchanged label shows that they were kept back.
  QTRY_COMPARE(held.load(), 2);
  QTest::qWait(50);
  QCOMPARE(form_->lblCount->text(), QStringLiteral("Найдено: 250"));
  go_on = true;
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(form_->Found()->rowCount(), 250);
  QCOMPARE(form_->Found()->Rows().front().name, std::string("file 249.txt"));
}

void CatalogFormTest::RowsReadWholeAndSizesInTheUsersHabits() {
  form_ = std::make_unique<TCatalogForm>(On(catalog_));
  form_->edtFind->setText(QStringLiteral("песня"));
  QVERIFY(WaitIdle(*form_));
  TFoundModel& model = *form_->Found();
  QCOMPARE(model.rowCount(), 1);
  // Reads a cell of the single row through the model's roles, the way a view would, so the
  // formatting is tested and not just the stored values.
  const auto cell = [&model](int column, int role) { return model.index(0, column).data(role).toString(); };
  QCOMPARE(cell(TFoundModel::kDisc, Qt::DisplayRole), QStringLiteral("MUSIC"));
  QCOMPARE(cell(TFoundModel::kFolder, Qt::DisplayRole), QStringLiteral("/Альбом/"));
  QCOMPARE(cell(TFoundModel::kName, Qt::DisplayRole), QStringLiteral("Песня.mp3"));
  // The file has 2 × 1048576 + 5 = 2097157 bytes. The column rounds that to one decimal, while the
  // tooltip keeps every digit, grouped with no-break spaces so that the number cannot wrap.
  QCOMPARE(cell(TFoundModel::kSize, Qt::DisplayRole), QStringLiteral("2,0 МБ"));
  QCOMPARE(cell(TFoundModel::kSize, Qt::ToolTipRole), QStringLiteral("2\u00A0097\u00A0157 байт"));
  QVERIFY(QRegularExpression(QStringLiteral("^1[45]\\.06\\.2024 \\d\\d:\\d\\d$"))
              .match(cell(TFoundModel::kModified, Qt::DisplayRole)).hasMatch());
  // The description of one cell carries the whole row, with folder and name joined into one path.
  // The date is taken from its own cell because its text depends on the time zone of the machine.
  QCOMPARE(cell(TFoundModel::kName, Qt::AccessibleDescriptionRole),
           QStringLiteral("MUSIC, /Альбом/Песня.mp3, 2,0 МБ, ") + cell(TFoundModel::kModified, Qt::DisplayRole));
  // Sorted by size, largest first, then back by name.
  form_->edtFind->setText(QStringLiteral("."));
  QVERIFY(WaitIdle(*form_));
  model.sort(TFoundModel::kSize, Qt::DescendingOrder);
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, TFoundModel::kName).data().toString();
  // By size: 2097157, 716800, 3000, 100, 10. The dot used as the pattern occurs in all five file
  // names and in neither folder name, so no folder appears here.
  QCOMPARE(names, (QStringList{"Песня.mp3", "shore.jpg", "song one.mp3", "list.txt", "notes.txt"}));
}

// "2 байта", "5 байт", "21 байт", "12 байт": the word agrees with the count,
// in the column and in the exact size of its tooltip alike.
void CatalogFormTest::ByteCountsTakeTheirRussianForm() {
  // The last digit decides, 2 to 4 taking "байта", except that 11 to 14 take "байт". So 22 and
  // 1023 get "байта", but 12 and 112 do not. 1023 is also the last count before the column changes
  // to КБ.
  const std::pair<std::int64_t, const char*> rows[] = {
      {0, "0 байт"},     {1, "1 байт"},     {2, "2 байта"},     {4, "4 байта"},
      {5, "5 байт"},     {11, "11 байт"},   {12, "12 байт"},    {14, "14 байт"},
      {21, "21 байт"},   {22, "22 байта"},  {112, "112 байт"},  {1023, "1023 байта"},
  };
  for (const auto& [bytes, text] : rows) {
    QCOMPARE(SizeText(bytes), QString::fromUtf8(text));
    // The two texts differ only from 1000 up, where the exact one groups its digits. 1023 is the
    // one entry that long, so the replacement leaves the others as they are.
    const QString exact =
        QString::fromUtf8(text).replace(QStringLiteral("1023"), QStringLiteral("1\u00A0023"));
    QCOMPARE(ExactSizeText(bytes), exact);
  }
  QCOMPARE(ExactSizeText(1'048'578), QStringLiteral("1\u00A0048\u00A0578 байт"));
  QCOMPARE(ExactSizeText(3'000'003), QStringLiteral("3\u00A0000\u00A0003 байта"));
}

void CatalogFormTest::AnAddRunsAsideAndAStoppedOneLeavesNothing_data() {
  QTest::addColumn<bool>("stop");
  QTest::addColumn<QStringList>("discs");
  // The photos folder is in the catalogue already under the name Фото. Adding it again without a
  // name makes a third disc, PHOTOS, and does not replace the second.
  QTest::newRow("added") << false << QStringList{"MUSIC", "Фото", "PHOTOS"};
  QTest::newRow("stopped") << true << QStringList{"MUSIC", "Фото"};
}

void CatalogFormTest::AnAddRunsAsideAndAStoppedOneLeavesNothing() {
  QFETCH(bool, stop);
  QFETCH(QStringList, discs);
  const std::string catalog = FreshCatalog(QStringLiteral("add.sqlite"));
  CatalogFormSeams seams = On(catalog);
  seams.pick_source = [this] { return std::optional(QFile::encodeName(temp_.filePath("photos"))); };
  form_ = std::make_unique<TCatalogForm>(seams);
  QVERIFY(WaitIdle(*form_));
  {
    // Another writer holds the catalogue: the add waits for it, and the
    // window goes on meanwhile.
    const std::unique_ptr<CatalogStore> other = Must(CatalogStore::Open(catalog, CatalogStore::Access::kWrite));
    // While this writer exists the add cannot write, which makes the checks in this block
    // independent of timing. It is declared after the store and so is destroyed first at the
    // closing brace, and that lets the add go on.
    const std::unique_ptr<DiscWriter> held = Must(DiscWriter::Begin(*other));
    QTest::mouseClick(form_->btnAdd, Qt::LeftButton);
    QVERIFY(form_->Adding());
    QVERIFY(form_->btnStop->isEnabled());
    QVERIFY(!form_->btnAdd->isEnabled());
    form_->edtFind->setText(QStringLiteral("песня"));
    // A search must be answered while the add is still waiting: reading the catalogue does not
    // need the writer's turn.
    QTRY_COMPARE(form_->Found()->rowCount(), 1);
    // Pressed while the other writer still holds the catalogue, so the add is stopped before it
    // could have finished.
    if (stop) QTest::mouseClick(form_->btnStop, Qt::LeftButton);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Adding(), 30000);
  QVERIFY(WaitIdle(*form_));
  QStringList names;
  for (const std::string& name : DiscNames(catalog)) names << QString::fromStdString(name);
  QCOMPARE(names, discs);
  QCOMPARE(form_->listDiscs->topLevelItemCount(), discs.size());
  // The names alone would not show a half-written disc, so the file's structure is checked after
  // an add and after a stopped one alike.
  QCOMPARE(IntegrityCheck(catalog), std::string("ok"));
  QVERIFY(!form_->btnStop->isEnabled());
  if (stop) QCOMPARE(form_->lblCount->text(), QStringLiteral("Добавление прервано: каталог не изменился."));
}

void CatalogFormTest::DiscsAreRenamedAndRemovedAfterAsking_data() {
  QTest::addColumn<bool>("remove");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<QStringList>("discs");
  QTest::newRow("renamed") << false << true << QStringList{"MUSIC", "Море"};
  QTest::newRow("rename cancelled") << false << false << QStringList{"MUSIC", "Фото"};
  QTest::newRow("removed") << true << true << QStringList{"MUSIC"};
  QTest::newRow("removal refused") << true << false << QStringList{"MUSIC", "Фото"};
}

void CatalogFormTest::DiscsAreRenamedAndRemovedAfterAsking() {
  QFETCH(bool, remove);
  QFETCH(bool, answer);
  QFETCH(QStringList, discs);
  const std::string catalog = FreshCatalog(QStringLiteral("change.sqlite"));
  QString asked;
  CatalogFormSeams seams = On(catalog);
  seams.confirm = [&](const QString& question) {
    asked = question;
    return answer;
  };
  // Noting the current name before answering lets the cancelled row check as well that the dialog
  // was offered the right disc.
  seams.ask_name = [&](const QString& current) -> std::optional<QString> {
    asked = current;
    if (!answer) return std::nullopt;
    // The spaces around the name are deliberate: the expected disc is "Море", so the window has to
    // trim what the user typed.
    return QStringLiteral(" Море ");
  };
  form_ = std::make_unique<TCatalogForm>(seams);
  QVERIFY(WaitIdle(*form_));
  // With no disc selected there is nothing to rename. Item 1 is the second disc, Фото, as the list
  // counts from 0.
  QVERIFY(!form_->btnRename->isEnabled());
  form_->listDiscs->setCurrentItem(form_->listDiscs->topLevelItem(1));
  QVERIFY(form_->btnRename->isEnabled());
  QTest::mouseClick(remove ? form_->btnRemove : form_->btnRename, Qt::LeftButton);
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(asked, remove ? QStringLiteral("Удалить диск «Фото» из каталога? Его файлы на диске останутся как есть.")
                         : QStringLiteral("Фото"));
  // The names are read from both the file and the list, since a change could reach one and not the
  // other.
  QStringList names, shown;
  for (const std::string& name : DiscNames(catalog)) names << QString::fromStdString(name);
  for (int i = 0; i < form_->listDiscs->topLevelItemCount(); ++i) shown << form_->listDiscs->topLevelItem(i)->text(0);
  QCOMPARE(names, discs);
  QCOMPARE(shown, discs);
}

void CatalogFormTest::AChangeWaitingForAnotherWriterShowsItAndIsNeverDropped_data() {
  QTest::addColumn<QString>("end");  // how the wait ends
  QTest::addColumn<QStringList>("discs");
  // The three ends cover a rename that finally goes through, one ended by the stop button, and one
  // ended by closing the window and agreeing to the question. Only the first may change the
  // catalogue.
  QTest::newRow("the other lets go") << "let go" << QStringList{"MUSIC", "Море"};
  QTest::newRow("stopped") << "stop" << QStringList{"MUSIC", "Фото"};
  QTest::newRow("closed and stopped") << "close" << QStringList{"MUSIC", "Фото"};
}

void CatalogFormTest::AChangeWaitingForAnotherWriterShowsItAndIsNeverDropped() {
  QFETCH(QString, end);
  QFETCH(QStringList, discs);
  const std::string catalog = FreshCatalog(QStringLiteral("wait.sqlite"));
  QStringList asked;
  CatalogFormSeams seams = On(catalog);
  seams.ask_name = [](const QString&) -> std::optional<QString> { return QStringLiteral("Море"); };
  seams.confirm = [&](const QString& question) {
    asked << question;
    // Agrees to break off only in the "close" row. In the "let go" row the refusal must leave both
    // the window and the waiting rename as they were.
    return end == "close";
  };
  form_ = std::make_unique<TCatalogForm>(seams);
  form_->show();
  QVERIFY(WaitIdle(*form_));
  std::unique_ptr<CatalogStore> other = Must(CatalogStore::Open(catalog, CatalogStore::Access::kWrite));
  // Taken after the window has loaded and before the rename is clicked, so the rename is sure to
  // find the catalogue busy.
  std::unique_ptr<DiscWriter> held = Must(DiscWriter::Begin(*other));
  form_->listDiscs->setCurrentItem(form_->listDiscs->topLevelItem(1));
  QTest::mouseClick(form_->btnRename, Qt::LeftButton);
  // Adding covers a rename too: it is true while any change to the catalogue is under way, and the
  // buttons that would start another are disabled.
  QVERIFY(form_->Adding());
  QVERIFY(form_->btnStop->isEnabled());
  QVERIFY(!form_->btnRemove->isEnabled());
  QTRY_COMPARE_WITH_TIMEOUT(form_->barProgress->format(), QStringLiteral("Ожидание: каталог занят другой программой…"),
                            10000);
  QVERIFY(form_->barProgress->isVisible());
  // The cover reads meanwhile, and takes nothing from the rename.
  QTest::mouseClick(form_->btnCover, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(form_->CoverForm && form_->CoverForm->isVisible(), 10000);
  QVERIFY(form_->Adding());
  if (end == "stop") QTest::mouseClick(form_->btnStop, Qt::LeftButton);
  // Both remaining rows try to close the window. The question must come exactly once, and the
  // window stays visible only where the answer was no.
  if (end != "stop") {
    form_->close();
    QCOMPARE(asked, QStringList{QStringLiteral(
                        "Каталог занят другой программой, и изменение ждёт своей очереди. Прервать его?")});
    QCOMPARE(form_->isVisible(), end != "close");
  }
  if (end == "let go") {
    QVERIFY(form_->Adding());
    // Frees the catalogue only after checking that the refused close did not drop the rename,
    // which can now be written.
    held.reset();
  }
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Adding(), 30000);
  QVERIFY(WaitIdle(*form_));
  // In the stopped and closed rows the other writer has kept its hold until here, so the change
  // ended because it was stopped and not because its turn came. The writer goes before the store
  // it was begun on. After "let go" the first reset does nothing.
  held.reset();
  other.reset();
  QStringList names, shown;
  for (const std::string& name : DiscNames(catalog)) names << QString::fromStdString(name);
  for (int i = 0; i < form_->listDiscs->topLevelItemCount(); ++i) shown << form_->listDiscs->topLevelItem(i)->text(0);
  QCOMPARE(names, discs);
  QCOMPARE(shown, discs);
  if (end != "let go") QCOMPARE(form_->lblCount->text(), QStringLiteral("Изменение прервано: каталог не изменился."));
}

void CatalogFormTest::ADiscsCoverIsTheCoverProgramsListing() {
  CatalogFormSeams seams = On(catalog_);
  // Three levels, to match the -L 3 passed to the program below; with different depths the two
  // listings could not agree.
  seams.listing_choice = [] {
    ListingChoice choice;
    choice.options.Levels = 3;
    return choice;
  };
  form_ = std::make_unique<TCatalogForm>(seams);
  QVERIFY(WaitIdle(*form_));
  form_->listDiscs->setCurrentItem(form_->listDiscs->topLevelItem(0));
  QTest::mouseClick(form_->btnCover, Qt::LeftButton);
  QVERIFY(WaitIdle(*form_));
  QVERIFY(form_->CoverForm);
  QVERIFY(form_->CoverForm->isVisible());

  // tamberlo-catalog show -L 3 1 | tamberlo-cover -t MUSIC: the listing as
  // the cover program reads it from the pipe.
  const QString shown = temp_.filePath("show.txt");
  QProcess show;
  show.setStandardOutputFile(shown);
  // Disc number 1 is the list's item 0, MUSIC. The output is sent to a file because
  // ListingFromFile reads the listing from there.
  show.start(QStringLiteral(TAMBERLO_CATALOG_EXE), {"--catalog", QString::fromStdString(catalog_), "show", "-L", "3", "1"});
  QVERIFY(show.waitForFinished(60000));
  auto expected = cover::ListingFromFile(shown.toStdString(), std::string("MUSIC"));
  QVERIFY(expected);
  // Makes sure the listing has real content, so the comparison that follows is not between two
  // nearly empty covers.
  QVERIFY(expected->lines.size() > 3);
  const CoverRequest settings = form_->CoverForm->Settings();
  QCOMPARE(settings.title, expected->title);
  // Sizes are compared first, since a failed QCOMPARE leaves the test and at(i) in the loop would
  // throw on a shorter list.
  QCOMPARE(settings.lines->size(), expected->lines.size());
  for (std::size_t i = 0; i < expected->lines.size(); ++i) {
    QCOMPARE(settings.lines->at(i).text, expected->lines[i].text);
    QVERIFY(settings.lines->at(i).kind == expected->lines[i].kind);
  }
  // ... | tamberlo-cover --number 1: the disc's number goes on its cover.
  QCOMPARE(settings.number, std::int64_t{1});
  // The layout is read only once the preview has caught up with the settings; before that there
  // may be no sheet to look at, or an outdated one.
  QTRY_VERIFY(form_->CoverForm->PreviewCurrent());
  const auto& runs = form_->CoverForm->Preview1->Layout()->sheets.front().runs;
  QVERIFY(std::any_of(runs.begin(), runs.end(), [](const auto& run) { return run.text == "№ 1"; }));
}

void CatalogFormTest::ACatalogueItCannotUseIsSaidInRussian_data() {
  QTest::addColumn<QByteArray>("bytes");  // empty: the catalogue, then made newer
  QTest::addColumn<QString>("says");
  QTest::newRow("not a catalogue") << QByteArray(5000, 'x') << QStringLiteral("не является каталогом дисков");
  QTest::newRow("newer") << QByteArray() << QStringLiteral("записан более новой версией программы");
  QByteArray damaged;
  {
    QFile file(QString::fromStdString(catalog_));
    if (file.open(QIODevice::ReadOnly)) damaged = file.readAll();
    // An SQLite file starts with a 100-byte header. Leaving it whole and overwriting bytes 100 to
    // 4095 keeps the file recognisable as a database while ruining the contents of its first page,
    // so it must be reported as damaged and not as something other than a catalogue.
    if (damaged.size() > 4096) damaged.replace(100, 4096 - 100, QByteArray(4096 - 100, '\xA5'));
  }
  QTest::newRow("damaged") << damaged << QStringLiteral("повреждён");
}

void CatalogFormTest::ACatalogueItCannotUseIsSaidInRussian() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, says);
  const QString path = temp_.filePath("bad.sqlite");
  QFile::remove(path);
  if (bytes.isEmpty()) {
    FreshCatalog(QStringLiteral("bad.sqlite"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // user_version is a number SQLite stores for the application. Raising it to 99 is the only
    // change to an otherwise good copy, so the refusal must come from the version.
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  } else {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QFile before_file(path);
  QVERIFY(before_file.open(QIODevice::ReadOnly));
  // Kept to show at the end that neither opening, searching nor adding altered a file the window
  // could not use.
  const QByteArray before = before_file.readAll();
  // Must exist before the window does, as the first message box appears while the catalogue is
  // being opened.
  BoxLog log;
  form_ = std::make_unique<TCatalogForm>(On(path.toStdString()));
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(log.boxes.size(), std::size_t{1});
  QVERIFY2(log.boxes[0].text.contains(says), qPrintable(log.boxes[0].text));
  QVERIFY(log.boxes[0].text.contains(path));
  form_->edtFind->setText(QStringLiteral("song"));
  QVERIFY(WaitIdle(*form_));
  // A search repeats the reason in the label and opens no box: the count of boxes is still 1 here
  // and reaches 2 only with the add below.
  QVERIFY2(form_->lblCount->text().contains(says), qPrintable(form_->lblCount->text()));
  // A source that is neither a folder nor an image is the disc's fault.
  const QString missing = temp_.filePath("no such disc");
  // Both the catalogue and the source are unusable here, and the box must name the catalogue's
  // trouble.
  form_->AddSource(missing.toStdString(), std::nullopt);
  QVERIFY(WaitIdle(*form_));
  QCOMPARE(log.boxes.size(), std::size_t{2});
  QVERIFY2(log.boxes[1].text.contains(says), qPrintable(log.boxes[1].text));
  before_file.seek(0);
  QVERIFY(before_file.readAll() == before);

  // The same missing source with a good catalogue now gets the message about the disc. The total
  // rises by one, from 2 to 3, so opening the good catalogue raised no box.
  const std::string good = FreshCatalog(QStringLiteral("good.sqlite"));
  TCatalogForm form(On(good));
  form.AddSource(missing.toStdString(), std::nullopt);
  QVERIFY(WaitIdle(form));
  QCOMPARE(log.boxes.size(), std::size_t{3});
  QCOMPARE(log.boxes[2].text, QStringLiteral("Не удалось прочитать диск «%1»: это не папка и не образ диска.").arg(missing));
}

void CatalogFormTest::MainMenuOpensTheWindowAndAddsTheScannedFolder() {
  const std::string catalog = FreshCatalog(QStringLiteral("menu.sqlite"));
  MainFormSeams seams;
  seams.catalog.catalog_path = catalog;
  TMainForm main(seams);
  main.show();
  const QList<QAction*> items = main.File1->actions();
  // The positions are compared with the cover item and not with fixed numbers, so items added
  // higher up in the menu do not break the test.
  QCOMPARE(items.indexOf(main.Catalog1), items.indexOf(main.CoverDisc1) + 1);
  QCOMPARE(items.indexOf(main.AddToCatalog1), items.indexOf(main.CoverDisc1) + 2);
  QCOMPARE(main.Catalog1->text(), QStringLiteral("Каталог дисков..."));
  QCOMPARE(main.AddToCatalog1->text(), QStringLiteral("Добавить в каталог"));
  // Nothing scanned yet: nothing to add.
  QVERIFY(!main.AddToCatalog1->isEnabled());

  main.edtFolderName->SetFolder(QFile::encodeName(temp_.filePath("photos")));
  QTest::mouseClick(main.BitBtn2, Qt::LeftButton);
  // The scan has started but has no result to hand over yet, so the item stays disabled until
  // Scanning turns false.
  QVERIFY(!main.AddToCatalog1->isEnabled());
  QVERIFY(WaitForScanJob(main));
  QTRY_VERIFY_WITH_TIMEOUT(!main.Scanning(), 30000);
  QVERIFY(main.AddToCatalog1->isEnabled());

  main.Catalog1->trigger();
  TCatalogForm* window = main.CatalogForm;
  QVERIFY(window);
  QVERIFY(window->isVisible());
  QCOMPARE(window->windowTitle(), QStringLiteral("Каталог дисков"));
  // A second choice of the menu item must bring back the same window, not open another on the same
  // catalogue.
  main.Catalog1->trigger();
  QCOMPARE(main.CatalogForm, window);

  // The scanned folder goes through the window already open. As no name is given, the disc is
  // called PHOTOS beside the earlier Фото.
  main.AddToCatalog1->trigger();
  QVERIFY(window->Adding());
  QTRY_VERIFY_WITH_TIMEOUT(!window->Adding(), 30000);
  QVERIFY(WaitIdle(*window));
  QCOMPARE(DiscNames(catalog), (std::vector<std::string>{"MUSIC", "Фото", "PHOTOS"}));
  QCOMPARE(window->listDiscs->topLevelItemCount(), 3);
}

void CatalogFormTest::AccessKeysAreUniqueAndEscapeCloses() {
  form_ = std::make_unique<TCatalogForm>(On(catalog_));
  // Opens the filters first, so that their controls are laid out when widths are measured and tab
  // stops collected.
  form_->btnFilters->click();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QStringList keys;
  // Collects the letter after the ampersand in lower case, so that two keys differing only in case
  // count as a clash. A text without an ampersand has no access key and is skipped.
  const auto key_of = [&keys](const QString& text, QWidget* control) {
    const qsizetype amp = text.indexOf(u'&');
    if (amp < 0) return;
    keys << text.mid(amp + 1, 1).toLower();
    // Whole at the window's size: the caption is not cut.
    QVERIFY2(control->width() >= control->sizeHint().width() || qobject_cast<QLabel*>(control),
             qPrintable(text));
  };
  for (QLabel* label : form_->findChildren<QLabel*>()) key_of(label->text(), label);
  for (QAbstractButton* button : form_->findChildren<QAbstractButton*>()) key_of(button->text(), button);
  QStringList unique = keys;
  unique.removeDuplicates();
  // The total is fixed so that a key that vanishes is noticed as well as one that clashes. Adding
  // a control with an access key means changing this number.
  QCOMPARE(keys.size(), 16);
  QCOMPARE(unique.size(), keys.size());
  // Tab goes along the layout: the search row, then the filters below it.
  QList<QWidget*> stops;
  // The focus chain is a ring that also holds widgets Tab does not stop at, hence the test of
  // policy and visibility. The loop ends at six stops, so it needs at least that many visible
  // ones.
  for (QWidget* at = form_->edtFind; stops.size() < 6; at = at->nextInFocusChain())
    if ((at->focusPolicy() & Qt::TabFocus) && at->isVisible()) stops << at;
  QCOMPARE(stops, (QList<QWidget*>{form_->edtFind, form_->chkPath, form_->btnFilters, form_->cbDisc,
                                   form_->edtMinSize, form_->edtMaxSize}));
  QCOMPARE(form_->edtFind->accessibleName(), QStringLiteral("Найти"));
  QTest::keyClick(form_->edtFind, Qt::Key_Escape);
  QVERIFY(!form_->isVisible());
}

// The test class is defined in this .cc file, so the code moc generates for its Q_OBJECT has to be
// included after it, or the program would not link.
TAMBERLO_GUI_TEST_MAIN(CatalogFormTest)
#include "catalog_form_test.moc"
