// Starting and stopping a scan from the main window, on real folder trees.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cover_window/cover_form.h"
#include "gated_enumerator.h"
#include "gui_test_main.h"
#include "scan_job_wait.h"
#include "test_trees.h"
#include "platform/core/thread.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "tests/core/refused_threads.h"
#include "tests/sample_disc.h"
#include "ui/main_form.h"
#include "ui/scan_status.h"

namespace tamberlo {
/// Where a scan is when its window is destroyed.
enum class CloseWhen { LinesQueued, LinesArriving, WakeUpTaken };
}  // namespace tamberlo
Q_DECLARE_METATYPE(tamberlo::CloseWhen)

namespace tamberlo {
namespace {

using Lines = QStringList;

const QString kSeparator = QStringLiteral("\n\r");
const QString kStarted = QStringLiteral("Выполнение начато...");
const QString kFinished = QStringLiteral("Выполнение окончено");
const QString kStopped = QStringLiteral("Выполнение прервано");

Lines ToLines(const sample_disc::Lines& lines) {
  Lines result;
  for (const std::string& line : lines) result.append(QString::fromStdString(line));
  return result;
}

Lines PaneLines(const TMainForm& form) {
  Lines lines;
  for (std::size_t i = 0; i < form.Memo1->Count(); ++i)
    lines.push_back(QString::fromStdString(form.Memo1->Line(i)));
  return lines;
}

bool IsIdle(const TMainForm& form) {
  return !form.Scanning() && form.BitBtn2->isEnabled() && !form.BitBtn1->isEnabled();
}

bool IsScanning(const TMainForm& form) {
  return form.Scanning() && !form.BitBtn2->isEnabled() && form.BitBtn1->isEnabled();
}

bool WaitUntilIdle(const TMainForm& form) {
  return QTest::qWaitFor([&form] { return !form.Scanning(); }, 120000);
}

// Runs the event loop without sleeping until the pane holds a line, so that
// the caller acts while the walk has barely begun.
bool WaitForFirstLine(const TMainForm& form) {
  QDeadlineTimer deadline(60000);
  // The pane keeps the last listing until the new scan has started.
  while ((!form.SearchThread || form.Memo1->Count() == 0) && form.Scanning() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  return form.Memo1->Count() > 0;
}

bool StartsWith(const Lines& lines, const Lines& prefix) {
  return lines.mid(0, prefix.size()) == prefix;
}

}  // namespace

class ScanTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void folderFieldRule_data();
  void folderFieldRule();
  void startWithoutFolderChangesNothing_data();
  void startWithoutFolderChangesNothing();
  void scanFillsPaneAndEndsIdle_data();
  void scanFillsPaneAndEndsIdle();
  void jobGetsEveryControlsValue();
  void changesDuringScanLeaveItUnchanged();
  void stopKeepsLinesWrittenBeforeIt_data();
  void stopKeepsLinesWrittenBeforeIt();
  void failedThreadLeavesWindowIdle();
  void hungStartCheckNeverHoldsTheWindow_data();
  void hungStartCheckNeverHoldsTheWindow();
  void closingDuringScan_data();
  void closingDuringScan();
  void coverIsTitledAfterTheScannedFolder();
  void unreadableFolderIsCountedInTheStatusLine();
  void statusLineWordsEveryOutcome_data();
  void statusLineWordsEveryOutcome();

 private:
  void Start() { QTest::mouseClick(form_->BitBtn2, Qt::LeftButton); }
  void Stop() { QTest::mouseClick(form_->BitBtn1, Qt::LeftButton); }
  void SetFolder(const QString& folder) { form_->edtFolderName->setText(folder); }
  Lines FullDeepListing();

  std::unique_ptr<QTemporaryDir> temp_;
  QString disc_;
  QString deep_;
  Lines deep_listing_;  ///< the deep tree's complete listing, once taken
  std::optional<QByteArray> picked_;  ///< what the window's folder picker answers
  int thread_refusal_ = 0;             ///< set: the window's scan threads are refused with it
  std::unique_ptr<TMainForm> form_;
  std::vector<ShownMessage> messages_;
  ScopedMessageObserver message_log_{[this](const ShownMessage& message) { messages_.push_back(message); }};
};

void ScanTest::initTestCase() {
  // Thousands of folders take a disk far longer to remove than to make; a
  // memory-backed folder, where the system has one, keeps the run short.
  const QFileInfo shm(QStringLiteral("/dev/shm"));
  temp_ = shm.isDir() && shm.isWritable()
              ? std::make_unique<QTemporaryDir>(shm.filePath() + "/tamberlo-scan-test-XXXXXX")
              : std::make_unique<QTemporaryDir>();
  QVERIFY(temp_->isValid());
  disc_ = MakeDisc(temp_->path(), "disc");
  // Wide and deep enough that a walk takes far longer than the window needs
  // to answer its first line with a stop.
  deep_ = temp_->path() + "/deep";
  QVERIFY(QDir().mkpath(deep_));
  MakeWideTree(deep_.toStdString(), 5, 5);
}

void ScanTest::init() {
  messages_.clear();
  picked_.reset();
  thread_refusal_ = 0;
  form_ = std::make_unique<TMainForm>(MainFormSeams{
      .scan = {.create_thread = RefuseThreadsWhile(thread_refusal_)},
      .folder_answer = [this] { return picked_; },
  });
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ScanTest::cleanup() {
  form_.reset();
}

void ScanTest::folderFieldRule_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("holds");
  QTest::newRow("start text") << QStringLiteral("Имя папки") << false;
  QTest::newRow("empty") << QString() << false;
  QTest::newRow("root") << QStringLiteral("/") << true;
  QTest::newRow("absolute") << QStringLiteral("/media/cdrom/Музыка") << true;
  QTest::newRow("relative") << QStringLiteral("media/cdrom") << false;
  QTest::newRow("home shorthand") << QStringLiteral("~/music") << false;
  QTest::newRow("drive root") << QStringLiteral("E:\\") << false;
  QTest::newRow("drive folder") << QStringLiteral("C:\\Music") << false;
  QTest::newRow("network share") << QStringLiteral("\\\\server\\share") << false;
  QTest::newRow("colon in a posix name") << QStringLiteral("/srv/a:b") << true;
}

void ScanTest::folderFieldRule() {
  QFETCH(QString, text);
  QFETCH(bool, holds);
  QCOMPARE(HoldsFolder(text), holds);
}

void ScanTest::startWithoutFolderChangesNothing_data() {
  QTest::addColumn<QString>("field");
  QTest::newRow("start text") << QString();
  QTest::newRow("drive path") << QStringLiteral("C:\\Music");
  QTest::newRow("relative path") << QStringLiteral("disc");
  QTest::newRow("empty") << QStringLiteral("");
}

void ScanTest::startWithoutFolderChangesNothing() {
  QFETCH(QString, field);
  if (!field.isNull()) SetFolder(field);
  QCOMPARE(form_->edtFolderName->text(), field.isNull() ? QStringLiteral("Имя папки") : field);
  form_->Memo1->Add("earlier line");
  form_->StatusBar1->SetSimpleText(kStopped);

  Start();

  QCOMPARE(PaneLines(*form_), Lines{"earlier line"});
  QCOMPARE(form_->StatusBar1->SimpleText(), kStopped);
  QVERIFY(IsIdle(*form_));
  QVERIFY(messages_.empty());
}

void ScanTest::scanFillsPaneAndEndsIdle_data() {
  QTest::addColumn<QString>("levels");
  QTest::addColumn<Lines>("expected");
  const Lines one = ToLines(sample_disc::kLevels1);
  QTest::newRow("1 level") << QStringLiteral("1") << one;
  QTest::newRow("empty level text") << QStringLiteral("") << one;
  QTest::newRow("level text no number") << QStringLiteral("+") << one;
  QTest::newRow("2 levels") << QStringLiteral("2") << ToLines(sample_disc::kLevels2);
  QTest::newRow("3 levels") << QStringLiteral("3") << ToLines(sample_disc::kLevels3);
}

void ScanTest::scanFillsPaneAndEndsIdle() {
  QFETCH(QString, levels);
  QFETCH(Lines, expected);
  SetFolder(disc_);
  form_->SpinEdit1->SetText(levels);
  form_->Memo1->Add("earlier line");

  Start();
  QCOMPARE(form_->StatusBar1->SimpleText(), kStarted);
  QVERIFY(IsScanning(*form_));

  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(PaneLines(*form_), expected);
  QCOMPARE(form_->StatusBar1->SimpleText(), kFinished);
  QVERIFY(IsIdle(*form_));
  QVERIFY(messages_.empty());
}

// Each control is read as it stands, enabled or not, its page shown or not.
void ScanTest::jobGetsEveryControlsValue() {
  struct Expected {
    bool FoldersOnly, FilesOnly, IncludeRoot, StripExtensions, AllFiles;
    std::int32_t Levels;
    std::string FilterText;
  };
  struct Case {
    const char* name;
    std::function<void(TMainForm&)> setup;
    Expected expected;
  };
  const std::vector<Case> cases = {
      {"defaults", [](TMainForm&) {}, {false, false, true, true, true, 1, ""}},
      {"files only, include-root disabled but checked",
       [](TMainForm& f) {
         f.CheckBox2->SetChecked(true);
         QVERIFY(!f.CheckBox9->isEnabled());
       },
       {false, true, true, true, true, 1, ""}},
      {"files only, include-root disabled and unchecked",
       [](TMainForm& f) {
         f.CheckBox9->SetChecked(false);
         f.CheckBox2->SetChecked(true);
       },
       {false, true, false, true, true, 1, ""}},
      {"folders only, filter page hidden",
       [](TMainForm& f) {
         f.CheckBox10->SetChecked(false);
         f.RadioButton2->click();
         f.ListBox1->Add(".mp3");
         f.CheckBox1->SetChecked(true);
         QVERIFY(!f.CheckBox10->isEnabled());
         QVERIFY(!f.TabSheet2->isEnabled());
       },
       {true, false, true, false, false, 1, ".mp3\r\n"}},
      {"chosen file types",
       [](TMainForm& f) {
         f.RadioButton2->click();
         f.ListBox1->Add(".mp3");
         f.ListBox1->Add(".avi");
       },
       {false, false, true, true, false, 1, ".mp3\r\n.avi\r\n"}},
      {"list kept though all files chosen again",
       [](TMainForm& f) {
         f.RadioButton2->click();
         f.ListBox1->Add(".txt");
         f.RadioButton1->click();
         QVERIFY(!f.ListBox1->isEnabled());
       },
       {false, false, true, true, true, 1, ".txt\r\n"}},
      {"255 levels", [](TMainForm& f) { f.SpinEdit1->SetText("255"); },
       {false, false, true, true, true, 255, ""}},
      {"empty level text", [](TMainForm& f) { f.SpinEdit1->SetText(""); },
       {false, false, true, true, true, 1, ""}},
  };
  for (const Case& c : cases) {
    // Held at its first folder, the job is there to be looked at.
    GatedEnumerator gated;
    auto form = std::make_unique<TMainForm>(MainFormSeams{.scan = {.enumerator = &gated}});
    form->show();
    form->edtFolderName->setText(disc_);
    c.setup(*form);
    if (QTest::currentTestFailed()) QFAIL(c.name);
    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    QVERIFY2(QTest::qWaitFor([&] { return form->SearchThread != nullptr; }), c.name);
    gated.WaitUntilHeld();
    const TSearchThread* job = form->SearchThread.get();
    const Expected& e = c.expected;
    QVERIFY2(job->Options.FoldersOnly == e.FoldersOnly, c.name);
    QVERIFY2(job->Options.FilesOnly == e.FilesOnly, c.name);
    QVERIFY2(job->Options.IncludeRoot == e.IncludeRoot, c.name);
    QVERIFY2(job->Options.StripExtensions == e.StripExtensions, c.name);
    QVERIFY2(job->Options.AllFiles == e.AllFiles, c.name);
    QVERIFY2(job->Options.Levels == e.Levels, c.name);
    QVERIFY2(job->FilterText == e.FilterText, c.name);
    QVERIFY2(job->Options.StartFolder == disc_.toStdString(), c.name);
    gated.Open();
    QVERIFY2(WaitUntilIdle(*form), c.name);
  }
  QVERIFY(messages_.empty());
}

void ScanTest::changesDuringScanLeaveItUnchanged() {
  const QString other = MakeDisc(temp_->path(), "other");
  SetFolder(disc_);
  form_->SpinEdit1->SetText("2");
  Start();
  QVERIFY(IsScanning(*form_));

  form_->CheckBox2->SetChecked(true);
  form_->CheckBox9->SetChecked(false);
  form_->CheckBox10->SetChecked(false);
  form_->RadioButton2->click();
  form_->ListBox1->Add(".mp3");
  form_->SpinEdit1->SetText("3");
  picked_ = QFile::encodeName(other);
  QTest::mouseClick(form_->btnBrowseForFolder, Qt::LeftButton);
  QCOMPARE(form_->edtFolderName->text(), other);
  QVERIFY(IsScanning(*form_));

  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(PaneLines(*form_), ToLines(sample_disc::kLevels2));
  QCOMPARE(form_->StatusBar1->SimpleText(), kFinished);

  // The next scan takes the new values: files only with their extensions,
  // .mp3 only, no header lines, 3 levels.
  Start();
  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(PaneLines(*form_), (Lines{"concert.mp3", kSeparator, "track01.mp3", "track02.mp3",
                                     kSeparator, kSeparator, kSeparator}));
}

Lines ScanTest::FullDeepListing() {
  if (deep_listing_.empty()) {
    SetFolder(deep_);
    form_->SpinEdit1->SetText("255");
    Start();
    if (!WaitUntilIdle(*form_) || form_->StatusBar1->SimpleText() != kFinished) return {};
    deep_listing_ = PaneLines(*form_);
  }
  return deep_listing_;
}

void ScanTest::stopKeepsLinesWrittenBeforeIt_data() {
  QTest::addColumn<int>("stops");
  QTest::newRow("one stop") << 1;
  QTest::newRow("two stops") << 2;
}

void ScanTest::stopKeepsLinesWrittenBeforeIt() {
  QFETCH(int, stops);
  const Lines full = FullDeepListing();
  QVERIFY(full.size() > 1000);

  SetFolder(deep_);
  form_->SpinEdit1->SetText("255");
  Start();
  QVERIFY(WaitForFirstLine(*form_));
  for (int i = 0; i < stops; ++i) {
    Stop();
    // The stop request alone: the window stays scanning until the job ends.
    QVERIFY(IsScanning(*form_));
    QCOMPARE(form_->StatusBar1->SimpleText(), kStarted);
  }
  const Lines before_stop = PaneLines(*form_);

  QVERIFY(WaitUntilIdle(*form_));
  const Lines after = PaneLines(*form_);
  QCOMPARE(form_->StatusBar1->SimpleText(), kStopped);
  QVERIFY(IsIdle(*form_));
  QVERIFY(StartsWith(after, before_stop));
  QVERIFY(StartsWith(full, after));
  QVERIFY2(after.size() < full.size(), "the walk went on after the stop");

  // The stop belonged to that job alone: the next scan runs to its end.
  form_->SpinEdit1->SetText("1");
  SetFolder(disc_);
  Start();
  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(form_->StatusBar1->SimpleText(), kFinished);
  QCOMPARE(form_->Memo1->Count(), std::size_t{6});
}

void ScanTest::failedThreadLeavesWindowIdle() {
  SetFolder(disc_);
  form_->Memo1->Add("earlier line");
  thread_refusal_ = EAGAIN;

  Start();

  QVERIFY(WaitUntilIdle(*form_));
  QVERIFY(IsIdle(*form_));
  QCOMPARE(form_->StatusBar1->SimpleText(), kFinished);
  QCOMPARE(form_->Memo1->Count(), std::size_t{0});
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].kind, ShownMessage::Kind::Error);
  QCOMPARE(messages_[0].text,
           ErrorBoxText(QStringLiteral("Thread creation error: ") + QString::fromLocal8Bit(std::strerror(EAGAIN))));

  // Nothing is left waiting to end: the next start works as usual.
  thread_refusal_ = 0;
  Start();
  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(form_->Memo1->Count(), std::size_t{6});
  QCOMPARE(form_->StatusBar1->SimpleText(), kFinished);
}

void ScanTest::hungStartCheckNeverHoldsTheWindow_data() {
  QTest::addColumn<bool>("close");
  QTest::newRow("stop") << false;
  QTest::newRow("close") << true;
}

// The start path on a mount that does not answer: the start check never
// returns while the window lives. The window stays idle-able: "Стоп" gives
// the start up, closing does not wait, and a late answer is dropped.
void ScanTest::hungStartCheckNeverHoldsTheWindow() {
  QFETCH(bool, close);
  auto gate = std::make_shared<std::promise<void>>();
  std::shared_future<void> opened = gate->get_future().share();
  auto asked = std::make_shared<std::atomic<int>>(0);
  form_ = std::make_unique<TMainForm>(MainFormSeams{.start_check = [opened, asked](const std::string& path) {
    ++*asked;
    opened.wait();
    StartCheckResult found = CheckStartPath(path);
    ++*asked;
    return found;
  }, .scan = {}});
  form_->show();
  SetFolder(disc_);
  form_->Memo1->Add("earlier line");

  Start();
  QVERIFY(IsScanning(*form_));
  QCOMPARE(form_->StatusBar1->SimpleText(), kStarted);
  QVERIFY(QTest::qWaitFor([&] { return asked->load() == 1; }));
  QTest::qWait(50);
  QVERIFY(form_->SearchThread == nullptr);
  QCOMPARE(PaneLines(*form_), Lines{"earlier line"});

  if (close) {
    QVERIFY(form_->close());
    form_.reset();
  } else {
    Stop();
    QVERIFY(IsIdle(*form_));
    QCOMPARE(form_->StatusBar1->SimpleText(), kStopped);
  }
  // The mount answers after all: nothing comes of the start given up.
  gate->set_value();
  QVERIFY(QTest::qWaitFor([&] { return asked->load() == 2; }));
  QTest::qWait(50);
  if (!close) {
    QVERIFY(IsIdle(*form_));
    QCOMPARE(PaneLines(*form_), Lines{"earlier line"});
    QCOMPARE(form_->StatusBar1->SimpleText(), kStopped);
  }
  QVERIFY(messages_.empty());
}

void ScanTest::closingDuringScan_data() {
  QTest::addColumn<CloseWhen>("when");
  QTest::newRow("lines still queued") << CloseWhen::LinesQueued;
  QTest::newRow("lines arriving") << CloseWhen::LinesArriving;
  QTest::newRow("wake-up taken, lines gathering") << CloseWhen::WakeUpTaken;
}

// The window goes while its job walks; nothing of that job may reach a window
// afterwards, not even a new one that the allocator puts at the same place.
void ScanTest::closingDuringScan() {
  QFETCH(CloseWhen, when);
  SetFolder(deep_);
  form_->SpinEdit1->SetText("255");
  Start();
  QVERIFY(IsScanning(*form_));
  QVERIFY(WaitForScanJob(*form_));
  if (when != CloseWhen::LinesQueued) QVERIFY(WaitForFirstLine(*form_));
  if (when == CloseWhen::WakeUpTaken) {
    // The window answers the wake-ups of a moment; it goes while more are
    // on their way.
    QElapsedTimer spin;
    spin.start();
    while (spin.elapsed() < 1) QCoreApplication::sendPostedEvents(form_.get());
  }
  form_.reset();
  QTest::qWait(20);

  init();
  SetFolder(disc_);
  Start();
  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(PaneLines(*form_), ToLines(sample_disc::kLevels1));
  QCOMPARE(form_->StatusBar1->SimpleText(), kFinished);
}

// A listing without its start folder's header takes the cover's title from
// the folder it was scanned from, whatever the folder field names since.
void ScanTest::coverIsTitledAfterTheScannedFolder() {
  const QString other = MakeDisc(temp_->path(), "other");
  SetFolder(disc_);
  form_->CheckBox9->SetChecked(false);
  Start();
  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(PaneLines(*form_), ToLines(sample_disc::kNoRoot1));

  form_->edtFolderName->SetFolder(QFile::encodeName(other));
  form_->CoverDisc1->trigger();
  QVERIFY(form_->CoverForm);
  QCOMPARE(form_->CoverForm->edtTitle->text(), QStringLiteral("disc"));
}

// A folder that cannot be read (here one below a regular file, which fails
// for root too) leaves the listing short: the status line says so.
void ScanTest::unreadableFolderIsCountedInTheStatusLine() {
  const QString file = temp_->path() + "/plain";
  Touch(file);
  SetFolder(file + "/sub");
  Start();
  QVERIFY(WaitUntilIdle(*form_));
  QCOMPARE(PaneLines(*form_), (Lines{"SUB", kSeparator}));
  QCOMPARE(form_->StatusBar1->SimpleText(),
           QStringLiteral("Выполнение окончено. Не удалось прочитать папок: 1"));
  QVERIFY(messages_.empty());
}

// Only a finished scan counts what it lacks: a stopped one is short anyway.
void ScanTest::statusLineWordsEveryOutcome_data() {
  QTest::addColumn<bool>("finished");
  QTest::addColumn<int>("unread");
  QTest::addColumn<bool>("damaged");
  QTest::addColumn<QString>("shown");
  const QString unread = QStringLiteral(". Не удалось прочитать папок: ");
  const QString damaged = QStringLiteral(". Образ диска повреждён, список неполон");
  QTest::newRow("finished") << true << 0 << false << kFinished;
  QTest::newRow("unread") << true << 12 << false << kFinished + unread + "12";
  QTest::newRow("damaged") << true << 0 << true << kFinished + damaged;
  QTest::newRow("unread, damaged") << true << 2 << true << kFinished + unread + "2" + damaged;
  QTest::newRow("stopped") << false << 0 << false << kStopped;
  QTest::newRow("stopped, unread, damaged") << false << 3 << true << kStopped;
}

void ScanTest::statusLineWordsEveryOutcome() {
  QFETCH(bool, finished);
  QFETCH(int, unread);
  QFETCH(bool, damaged);
  QFETCH(QString, shown);
  const ScanOutcome outcome{
      finished ? ScanOutcome::End::kFinished : ScanOutcome::End::kInterrupted,
      static_cast<std::size_t>(unread)};
  QCOMPARE(QString::fromStdString(ScanStatusText(outcome, damaged)), shown);
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::ScanTest)
#include "scan_test.moc"
