// The cover window driven through its real widgets: opened from the main
// window's menu over the pane's listing, its preview following the case and
// the paper, its PDF set beside tamberlo-cover's, its printing at true scale,
// and what a screen reader reads of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gated_enumerator.h"
#include "gui_test_main.h"
#include "scan_job_wait.h"
#include "app/cover_start.h"
#include "cover_window/cover_dialogs.h"
#include "cover_window/cover_form.h"
#include "cover_window/cover_preview.h"
#include "cover_window/printer_correction_dialog.h"
#include "cover/printer_calibration.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/pane/memo.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

// A scan's listing with the start folder's header: two blocks, a Cyrillic
// name, separators (LF CR) closing each block.
/// The pane after a scan of /media/music at two levels, with the kinds the walk told.
const std::vector<std::pair<std::string, LineKind>> kPane = {
    {"MUSIC", LineKind::kStartHeader}, {"ALBUM", LineKind::kFolderHeader},
    {"01 - песня.mp3", LineKind::kFile}, {"02 - song.mp3", LineKind::kFile},
    {"\n\r", LineKind::kSeparator},    {"cover.jpg", LineKind::kFile},
    {"\n\r", LineKind::kSeparator},
};

/// One run of text as the layout placed it.
struct Run {
  std::string text;
  bool bold;
  bool operator==(const Run&) const = default;
};

std::vector<Run> RunsOf(const cover::Sheet& sheet) {
  std::vector<Run> runs;
  for (const cover::PlacedRun& run : sheet.runs)
    if (!run.text.empty()) runs.push_back({run.text, run.bold});
  return runs;
}

/// Holds a save or print on its worker before its second sheet while closed,
/// so that a test can act while it runs. Open at first, and once opened.
class SheetGate {
 public:
  void BeforeSheet(std::size_t sheet) {
    std::unique_lock lock(mutex_);
    if (sheet != 1 || open_) return;
    held_ = true;
    changed_.wait(lock, [this] { return open_; });
  }
  void Close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
    held_ = false;
  }
  bool Held() {
    const std::lock_guard lock(mutex_);
    return held_;
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  bool held_ = false;  ///< a worker waits at the gate, or did
};

/// A listing of lines names, a header every 25.
CoverListing LongListing(int lines) {
  std::vector<cover::ListingLine> listing;
  for (int i = 0; i < lines; ++i)
    listing.push_back(i % 25 == 0 ? cover::ListingLine{"ALBUM " + std::to_string(i), cover::LineKind::kHeader}
                                  : cover::ListingLine{"track " + std::to_string(i) + " - название.mp3",
                                                       cover::LineKind::kName});
  return CoverListing{.title = "LONG",
                      .lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(listing)),
                      .kinds_known = true};
}

QString Output(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
  return QString::fromUtf8(process.readAllStandardOutput());
}

/// Each word of the PDF with its box and each page's size, as pdftotext
/// reads them; what says when the file was made is left out.
QString Boxes(const QString& pdf) {
  QString boxes = Output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  boxes.remove(QRegularExpression(QStringLiteral("<meta name=\"CreationDate\"[^\n]*\n")));
  return boxes;
}

/// The words' boxes rounded to whole points, which any two true-scale
/// drawings of the same sheets share.
QStringList RoundedWords(const QString& boxes) {
  QStringList words;
  const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
  for (const auto& match : word.globalMatch(boxes))
    words << QStringLiteral("%1 %2 %3")
                 .arg(qRound(match.captured(1).toDouble()))
                 .arg(qRound(match.captured(2).toDouble()))
                 .arg(match.captured(3));
  return words;
}

}  // namespace

class CoverFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void MenuItemOpensTheWindowOverThePanesListing();
  void AnEmptyListingShowsTheTitleAloneAndSaysSo();
  void WithNoFolderChosenTheCoverIsUntitled();
  void ARunningScanIsSaid();
  void TheWholeListingFollowsWhenTheScanEnds();
  void ThePreviewFollowsTheCaseAndThePaper_data();
  void ThePreviewFollowsTheCaseAndThePaper();
  void DvdOnLetterIsRefusedAsTheProgramRefusesIt();
  void SavedPdfIsTheCoverProgramsPdf();
  void PrintingGoesOutAtTrueScale();
  void APrinterCorrectionIsStoredPerQueue();
  void AnUnwritablePdfIsReportedAndLeavesNoFile();
  void ALongSaveKeepsTheWindowAnswering_data();
  void ALongSaveKeepsTheWindowAnswering();
  void AQueueGetsOneWholeJobAndACalledOffPrintNone();
  void WhatIsNotAListingIsReportedAndTheWindowKeepsItsListing();
  void AScreenReaderReadsEveryControlAndTheSheet();
  void EveryAccessKeyIsTheOneControlsOwn();
  void TheCommandLineAsksForTheCoverWindowAlone_data();
  void TheCommandLineAsksForTheCoverWindowAlone();

 private:
  /// Opens the cover window from the menu over kPane, scanned from /media/music.
  TCoverForm* OpenFromMenu();
  void WaitForPreview(TCoverForm* cover);
  QString WriteListing(const QString& name, const QByteArray& bytes);
  /// A window over a listing long enough that drawing it takes a while.
  std::unique_ptr<TCoverForm> LongCover();

  /// The cover window's seams, answering as ask_file_ and ask_print_ say.
  CoverFormSeams Seams();

  QTemporaryDir temp_;
  std::function<QString(bool save, const QString& suggested)> ask_file_;
  std::function<bool(QPrinter&)> ask_print_;
  SheetGate gate_;
  std::unique_ptr<TMainForm> form_;
  std::vector<ShownMessage> messages_;
  ScopedMessageObserver message_log_{[this](const ShownMessage& message) { messages_.push_back(message); }};
};

void CoverFormTest::initTestCase() {
  QVERIFY(temp_.isValid());
  // The user's own settings stay untouched: printer corrections go here.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp_.filePath("settings"));
}

CoverFormSeams CoverFormTest::Seams() {
  return {
      .ask_file = [this](bool save, const QString& suggested) {
        return ask_file_ ? ask_file_(save, suggested) : QString();
      },
      .ask_print = [this](QPrinter& printer) { return ask_print_ && ask_print_(printer); },
      .before_sheet = [this](std::size_t sheet) { gate_.BeforeSheet(sheet); },
  };
}

void CoverFormTest::init() {
  messages_.clear();
  form_ = std::make_unique<TMainForm>(MainFormSeams{.scan = {}, .cover = Seams()});
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void CoverFormTest::cleanup() {
  ask_file_ = nullptr;
  ask_print_ = nullptr;
  gate_.Open();
  form_.reset();
}

TCoverForm* CoverFormTest::OpenFromMenu() {
  form_->edtFolderName->SetFolder("/media/music");
  for (const auto& [line, kind] : kPane) form_->Memo1->Add(line, kind);
  form_->CoverDisc1->trigger();
  TCoverForm* cover = form_->CoverForm;
  if (cover) WaitForPreview(cover);
  return cover;
}

void CoverFormTest::WaitForPreview(TCoverForm* cover) {
  QTRY_VERIFY_WITH_TIMEOUT(cover->PreviewCurrent(), 20000);
}

QString CoverFormTest::WriteListing(const QString& name, const QByteArray& bytes) {
  const QString path = temp_.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

std::unique_ptr<TCoverForm> CoverFormTest::LongCover() {
  auto cover = std::make_unique<TCoverForm>(Seams());
  cover->SetListing(LongListing(6000), false);
  cover->show();
  WaitForPreview(cover.get());
  return cover;
}

void CoverFormTest::MenuItemOpensTheWindowOverThePanesListing() {
  const QList<QAction*> items = form_->File1->actions();
  QCOMPARE(items.indexOf(form_->CoverDisc1), items.indexOf(form_->N1) + 1);
  QCOMPARE(form_->CoverDisc1->text(), QStringLiteral("Обложка диска..."));

  TCoverForm* cover = OpenFromMenu();
  QVERIFY(cover);
  QVERIFY(QTest::qWaitForWindowExposed(cover));
  QCOMPARE(cover->windowTitle(), QStringLiteral("Обложка диска"));
  QCOMPARE(cover->windowModality(), Qt::NonModal);
  QVERIFY(form_->isEnabled());
  // The start folder's header is the title, not a line again.
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("MUSIC"));
  QVERIFY(!cover->lblNote->isVisible());
  const std::vector<Run> expected = {
      {"MUSIC", true},           {"MUSIC", true}, {"MUSIC", true},  // front, both spines
      {"ALBUM", true},           {"01 - песня.mp3", false},
      {"02 - song.mp3", false},  {"cover.jpg", false},
  };
  const std::vector<Run> runs = RunsOf(cover->Preview1->Layout()->sheets.front());
  QCOMPARE(std::vector<Run>(runs.begin(), runs.begin() + std::min(runs.size(), expected.size())),
           expected);

  // Asked again, the one window shows the pane as it is now.
  form_->Memo1->Clear();
  form_->Memo1->Add("OTHER");
  form_->CoverDisc1->trigger();
  QCOMPARE(form_->CoverForm, cover);
  WaitForPreview(cover);
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("music"));
}

void CoverFormTest::AnEmptyListingShowsTheTitleAloneAndSaysSo() {
  form_->edtFolderName->SetFolder("/media/empty disc");
  form_->CoverDisc1->trigger();
  TCoverForm* cover = form_->CoverForm;
  WaitForPreview(cover);
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("empty disc"));
  QVERIFY(cover->lblNote->isVisible());
  QCOMPARE(cover->lblNote->text(), QStringLiteral("Список пуст: на обложке только название."));
  // A screen reader reads a label by its name: the note itself.
  QCOMPARE(QAccessible::queryAccessibleInterface(cover->lblNote)->text(QAccessible::Name),
           cover->lblNote->text());
  for (const cover::Sheet& sheet : cover->Preview1->Layout()->sheets)
    for (const cover::PlacedRun& run : sheet.runs)
      QVERIFY2(run.line == cover::kTitleRun, run.text.c_str());
}

void CoverFormTest::WithNoFolderChosenTheCoverIsUntitled() {
  // The folder field still shows its prompt "Имя папки", which is no folder's name.
  form_->Memo1->Add("track.mp3", LineKind::kFile);
  form_->CoverDisc1->trigger();
  TCoverForm* cover = form_->CoverForm;
  WaitForPreview(cover);
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("Без названия"));
}

void CoverFormTest::ARunningScanIsSaid() {
  TCoverForm cover;
  CoverListing listing;
  listing.title = "DISC";
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(
      std::vector<cover::ListingLine>{{"a.mp3", cover::LineKind::kName}});
  cover.SetListing(listing, true);
  cover.show();
  WaitForPreview(&cover);
  QCOMPARE(cover.lblNote->text(),
           QStringLiteral("Список ещё составляется: на обложке то, что в нём есть сейчас."));
  cover.SetListing(listing, false);
  QVERIFY(!cover.lblNote->isVisible());
}

void CoverFormTest::TheWholeListingFollowsWhenTheScanEnds() {
  const QString disc = temp_.filePath(QStringLiteral("Disc"));
  QVERIFY(QDir().mkpath(disc));
  for (const QString& name : {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}) {
    QFile file(disc + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  GatedEnumerator gated;  // holds the first folder read only
  form_ = std::make_unique<TMainForm>(MainFormSeams{.scan = {.enumerator = &gated}, .cover = Seams()});
  form_->show();
  form_->edtFolderName->SetFolder(QFile::encodeName(disc));
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(WaitForScanJob(*form_));
  gated.WaitUntilHeld();

  form_->CoverDisc1->trigger();
  TCoverForm* cover = form_->CoverForm;
  QVERIFY(cover);
  WaitForPreview(cover);
  QVERIFY(cover->lblNote->text().startsWith(QStringLiteral("Список ещё составляется")));
  cover->edtTitle->setText(QStringLiteral("Мой диск"));

  gated.Open();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Scanning(), 20000);
  WaitForPreview(cover);
  QVERIFY(!cover->lblNote->isVisible());
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("Мой диск"));
  std::vector<std::string> names;
  for (const cover::ListingLine& line : *cover->Settings().lines) names.push_back(line.text);
  QVERIFY(std::find(names.begin(), names.end(), "a") != names.end());
  QVERIFY(std::find(names.begin(), names.end(), "b") != names.end());

  // A listing opened from a file is no longer the scan's to replace.
  const QString saved = WriteListing(QStringLiteral("saved.txt"), "other.mp3\r\n\n\r");
  cover->OpenListing(saved);
  QTRY_VERIFY(!cover->ListingPending());
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Scanning(), 20000);
  QCOMPARE(cover->Settings().lines->front().text, std::string("other.mp3"));
}

void CoverFormTest::ThePreviewFollowsTheCaseAndThePaper_data() {
  QTest::addColumn<int>("case_index");
  QTest::addColumn<int>("paper_index");
  QTest::addColumn<int>("expected_case");
  QTest::addColumn<double>("width_mm");
  QTest::addColumn<double>("height_mm");
  QTest::newRow("slim on A4") << 1 << 0 << int(cover::CoverCase::kSlim) << 210.0 << 297.0;
  QTest::newRow("DVD across A4") << 2 << 0 << int(cover::CoverCase::kDvd) << 297.0 << 210.0;
  QTest::newRow("DVD across Legal") << 2 << 2 << int(cover::CoverCase::kDvd) << 355.6 << 215.9;
  QTest::newRow("label on Letter") << 3 << 1 << int(cover::CoverCase::kLabel) << 215.9 << 279.4;
}

void CoverFormTest::ThePreviewFollowsTheCaseAndThePaper() {
  QFETCH(int, case_index);
  QFETCH(int, paper_index);
  QFETCH(int, expected_case);
  QFETCH(double, width_mm);
  QFETCH(double, height_mm);
  TCoverForm* cover = OpenFromMenu();
  QVERIFY(QTest::qWaitForWindowExposed(cover));
  const QImage before = cover->Preview1->grab().toImage();
  cover->cbPaper->setCurrentIndex(paper_index);
  cover->cbCase->setCurrentIndex(case_index);
  QVERIFY(!cover->PreviewCurrent());
  WaitForPreview(cover);
  QCOMPARE(int(cover->Preview1->Layout()->cover_case), expected_case);
  const QRect paper = cover->Preview1->PaperRect();
  // True proportions, to the pixel the rounding may take.
  QVERIFY2(std::abs(paper.width() / double(paper.height()) - width_mm / height_mm) <
               2.0 / paper.height(),
           qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
  QVERIFY(cover->Preview1->grab().toImage() != before);
}

void CoverFormTest::DvdOnLetterIsRefusedAsTheProgramRefusesIt() {
  TCoverForm* cover = OpenFromMenu();
  cover->cbCase->setCurrentIndex(2);
  WaitForPreview(cover);
  QVERIFY(cover->btnSavePdf->isEnabled());
  cover->cbPaper->setCurrentIndex(1);
  QVERIFY(!cover->btnSavePdf->isEnabled());
  QVERIFY(!cover->btnPrint->isEnabled());
  QVERIFY(cover->lblNote->text().startsWith(QStringLiteral("Обложка DVD не помещается")));
}

void CoverFormTest::SavedPdfIsTheCoverProgramsPdf() {
  // Enough lines for booklet pages, on Legal paper in a slim case.
  QByteArray bytes = "DISC ONE\r\n";
  for (int i = 0; i < 400; ++i) bytes += "track " + QByteArray::number(i) + " - название.mp3\r\n";
  bytes += "\n\r\r\n";
  const QString listing = WriteListing(QStringLiteral("Мой диск.txt"), bytes);
  const QString expected = temp_.filePath(QStringLiteral("program.pdf"));
  QCOMPARE(Output(QStringLiteral(TAMBERLO_COVER_EXE),
                  {listing, QStringLiteral("-c"), QStringLiteral("slim"), QStringLiteral("-p"),
                   QStringLiteral("legal"), QStringLiteral("-o"), expected}),
           QString());

  TCoverForm cover(Seams());
  cover.show();
  QString asked_suggestion;
  const QString saved = temp_.filePath(QStringLiteral("window.pdf"));
  ask_file_ = [&](bool save, const QString& suggested) {
    if (!save) return listing;
    asked_suggestion = suggested;
    return saved;
  };
  QTest::mouseClick(cover.btnOpenList, Qt::LeftButton);
  QTRY_VERIFY(!cover.ListingPending());
  QCOMPARE(cover.edtTitle->text(), QStringLiteral("Мой диск"));
  cover.cbCase->setCurrentIndex(1);
  cover.cbPaper->setCurrentIndex(2);
  // Saved at once, before the preview has caught up.
  QTest::mouseClick(cover.btnSavePdf, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!cover.OutputRunning(), 20000);
  QVERIFY(messages_.empty());
  QVERIFY(asked_suggestion.endsWith(QStringLiteral("/Мой диск.pdf")));
  const QString boxes = Boxes(saved);
  QVERIFY(boxes.contains(QStringLiteral(">399</word>")));
  QCOMPARE(boxes, Boxes(expected));
}

void CoverFormTest::PrintingGoesOutAtTrueScale() {
  TCoverForm* cover = OpenFromMenu();
  const QString saved = temp_.filePath(QStringLiteral("saved.pdf"));
  const QString printed = temp_.filePath(QStringLiteral("printed.pdf"));
  ask_file_ = [&](bool, const QString&) { return saved; };
  QTest::mouseClick(cover->btnSavePdf, Qt::LeftButton);
  QTRY_VERIFY(!cover->OutputRunning());
  bool full_page = false;
  ask_print_ = [&](QPrinter& printer) {
    full_page = printer.fullPage();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    // The user picks other paper and margins; the cover keeps its own page.
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    return true;
  };
  QTest::mouseClick(cover->btnPrint, Qt::LeftButton);
  QTRY_VERIFY(!cover->OutputRunning());
  QVERIFY(messages_.empty());
  QVERIFY(full_page);
  const QString boxes = Boxes(printed);
  QVERIFY(boxes.contains(QStringLiteral("<page width=\"595")));
  QVERIFY(boxes.contains(QStringLiteral("height=\"841")) || boxes.contains(QStringLiteral("height=\"842")));
  const QStringList words = RoundedWords(boxes);
  QVERIFY(words.size() > 5);
  QCOMPARE(words, RoundedWords(Boxes(saved)));

  // Cancelled, nothing is printed.
  QFile::remove(printed);
  ask_print_ = [](QPrinter&) { return false; };
  QTest::mouseClick(cover->btnPrint, Qt::LeftButton);
  QVERIFY(!QFile::exists(printed));

  // Printed to a file that cannot be made, the failure is told in Russian.
  const QString unmade = temp_.filePath(QStringLiteral("no such folder/printed.pdf"));
  ask_print_ = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(unmade);
    return true;
  };
  QTest::mouseClick(cover->btnPrint, Qt::LeftButton);
  QTRY_VERIFY(!cover->OutputRunning());
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].text,
           QStringLiteral("Не удалось напечатать обложку в файл «%1».").arg(unmade));

  // A queue chosen in the dialog and removed before the cover reaches it:
  // Qt then falls back to a PDF with no file. Where a print server has
  // queues, Qt takes one of them instead, and the job would really print.
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    QSKIP("a print server with queues answers here");
  messages_.clear();
  ask_print_ = [](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QStringLiteral("TamberloGoneQueue"));
    return true;
  };
  QTest::mouseClick(cover->btnPrint, Qt::LeftButton);
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].text,
           QStringLiteral("Не удалось напечатать обложку: выбранного принтера больше нет."));
}

// Each queue keeps its own correction: the dialog stores what its fields
// hold for the queue named, shows it again for that queue only, and
// printing to that queue reads it back, as tamberlo-cover --print does.
void CoverFormTest::APrinterCorrectionIsStoredPerQueue() {
  TCoverForm* cover = OpenFromMenu();
  QTest::mouseClick(cover->btnCorrection, Qt::LeftButton);
  auto* dialog = cover->findChild<TPrinterCorrectionDialog*>();
  QVERIFY(dialog);
  QTRY_VERIFY(dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Поправка принтера"));
  struct Row {
    const char* queue;
    double offset_x, offset_y, scale_x, scale_y;
  };
  const Row rows[] = {{"Office/Laser #2", 1.5, -7, 98.5, 101}, {"Photo", -32, 0.4, 110, 90}};
  for (const Row& row : rows) {
    dialog->cbPrinter->setCurrentText(QString::fromUtf8(row.queue));
    QCOMPARE(dialog->edtOffsetX->value(), 0.0);
    QCOMPARE(dialog->edtScaleY->value(), 100.0);
    dialog->edtOffsetX->setValue(row.offset_x);
    dialog->edtOffsetY->setValue(row.offset_y);
    dialog->edtScaleX->setValue(row.scale_x);
    dialog->edtScaleY->setValue(row.scale_y);
    QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QTest::mouseClick(cover->btnCorrection, Qt::LeftButton);
    QTRY_VERIFY((dialog = cover->findChild<TPrinterCorrectionDialog*>()) && dialog->isVisible());
  }
  for (const Row& row : rows) {
    dialog->cbPrinter->setCurrentText(QString::fromUtf8(row.queue));
    QCOMPARE(dialog->edtOffsetX->value(), row.offset_x);
    QCOMPARE(dialog->edtOffsetY->value(), row.offset_y);
    QCOMPARE(dialog->edtScaleX->value(), row.scale_x);
    QCOMPARE(dialog->edtScaleY->value(), row.scale_y);
    const cover::PrinterCalibration stored = cover::StoredCalibration(row.queue);
    QCOMPARE(stored.offset.x, row.offset_x);
    QCOMPARE(stored.scale.y, row.scale_y);
  }
  // Cancelled, nothing is stored.
  dialog->cbPrinter->setCurrentText(QStringLiteral("Photo"));
  dialog->edtOffsetX->setValue(3);
  QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
  QCOMPARE(cover::StoredCalibration("Photo").offset.x, -32.0);
  // A value out of range in the settings file is not used.
  {
    QSettings settings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo"));
    settings.setValue(QStringLiteral("printer-Broken/scale-x"), 400);
    settings.setValue(QStringLiteral("printer-Broken/offset-y"), QStringLiteral("far"));
  }
  QCOMPARE(cover::StoredCalibration("Broken").scale.x, 100.0);
  QCOMPARE(cover::StoredCalibration("Broken").offset.y, 0.0);
}

void CoverFormTest::AnUnwritablePdfIsReportedAndLeavesNoFile() {
  TCoverForm* cover = OpenFromMenu();
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("plain.txt"));
  QVERIFY(QFile(file).open(QIODevice::WriteOnly));
  // Each failure told in Russian, the system's reason too.
  const std::pair<QString, QString> rows[] = {
      {folder.filePath(QStringLiteral("no such folder/cover.pdf")), QStringLiteral("нет такой папки")},
      {file + QStringLiteral("/cover.pdf"), QStringLiteral("часть пути — не папка")},
      {folder.path(), QStringLiteral("это папка, а не файл")},
      {QStringLiteral("/dev/full"), QStringLiteral("на диске нет места")},
  };
  for (const auto& [path, reason] : rows) {
    messages_.clear();
    ask_file_ = [&](bool, const QString&) { return path; };
    QTest::mouseClick(cover->btnSavePdf, Qt::LeftButton);
    QTRY_VERIFY(!cover->OutputRunning());
    QCOMPARE(messages_.size(), std::size_t{1});
    QCOMPARE(messages_[0].kind, ShownMessage::Kind::Error);
    QCOMPARE(messages_[0].text,
             QStringLiteral("Не удалось сохранить обложку в «%1»: %2.").arg(path, reason));
  }
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("plain.txt")});
  // Cancelled, nothing is asked of the file system.
  messages_.clear();
  ask_file_ = [](bool, const QString&) { return QString(); };
  QTest::mouseClick(cover->btnSavePdf, Qt::LeftButton);
  QVERIFY(!cover->OutputRunning());
  QVERIFY(messages_.empty());
}

// A long cover is saved on a worker: the window's own events go on meanwhile,
// Save and Print wait their turn, and the bar counts the sheets. Whole, the
// PDF has every sheet; called off or closed over, the file that was there
// stays as it was and nothing else is left beside it.
void CoverFormTest::ALongSaveKeepsTheWindowAnswering_data() {
  QTest::addColumn<QString>("ending");
  QTest::newRow("runs to its end") << QStringLiteral("end");
  QTest::newRow("called off") << QStringLiteral("cancel");
  QTest::newRow("window closed") << QStringLiteral("close");
}

void CoverFormTest::ALongSaveKeepsTheWindowAnswering() {
  QFETCH(QString, ending);
  std::unique_ptr<TCoverForm> cover = LongCover();
  const int sheets = cover->Preview1->SheetCount();
  QVERIFY2(sheets > 10, qPrintable(QString::number(sheets)));
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("cover.pdf"));
  const QByteArray old_bytes = "the cover saved before";
  {
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(old_bytes) == old_bytes.size());
  }
  ask_file_ = [&](bool, const QString&) { return path; };
  int ticks_while_saving = 0;
  QTimer ticker;
  connect(&ticker, &QTimer::timeout, [&] { ticks_while_saving += cover && cover->OutputRunning(); });
  ticker.start(5);

  const bool to_end = ending == QLatin1String("end");
  if (!to_end) gate_.Close();
  QTest::mouseClick(cover->btnSavePdf, Qt::LeftButton);
  QVERIFY(cover->OutputRunning());
  QVERIFY(!cover->btnSavePdf->isEnabled());
  QVERIFY(!cover->btnPrint->isEnabled());
  QVERIFY(cover->pbOutput->isVisible());
  QVERIFY(cover->btnCancelOutput->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(cover->pbOutput->maximum() == sheets, 20000);
  QCOMPARE(cover->btnCancelOutput->text(), QStringLiteral("Отмена"));
  const auto entries = [&] {
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  if (to_end) {
    QTRY_VERIFY_WITH_TIMEOUT(!cover->OutputRunning(), 60000);
    QVERIFY2(ticks_while_saving >= 2, qPrintable(QString::number(ticks_while_saving)));
    QVERIFY(messages_.empty());
    QVERIFY(cover->btnSavePdf->isEnabled());
    QVERIFY(!cover->pbOutput->isVisible());
    const QString info = Output(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(sheets))),
             qPrintable(info));
    QCOMPARE(entries(), QStringList{QStringLiteral("cover.pdf")});
    return;
  }
  QTRY_VERIFY_WITH_TIMEOUT(gate_.Held(), 20000);
  if (ending == QLatin1String("cancel")) {
    QTest::mouseClick(cover->btnCancelOutput, Qt::LeftButton);
    QVERIFY(!cover->OutputRunning());
    QVERIFY(cover->btnSavePdf->isEnabled());
    QVERIFY(!cover->pbOutput->isVisible());
  } else {
    QTest::mouseClick(cover->btnClose, Qt::LeftButton);
    QVERIFY(!cover->isVisible());
    cover.reset();
  }
  gate_.Open();
  // The worker gives up at the next sheet and takes its temporary file along.
  QTRY_COMPARE_WITH_TIMEOUT(entries(), QStringList{QStringLiteral("cover.pdf")}, 20000);
  QFile kept(path);
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), old_bytes);
  QTest::qWait(50);
  QVERIFY(messages_.empty());
}

// Printing to a CUPS queue hands it one job with every sheet; a print called
// off while its sheets are drawn sends nothing. Needs a print server with a
// PDF queue, as the cover program's printing test does.
void CoverFormTest::AQueueGetsOneWholeJobAndACalledOffPrintNone() {
  const QString queue = qEnvironmentVariable("TAMBERLO_CUPS_QUEUE", QStringLiteral("TamberloPDF"));
  const QString out_dir =
      qEnvironmentVariable("TAMBERLO_CUPS_PDF_DIR", QStringLiteral("/var/spool/tamberlo-cups-pdf"));
  if (QPrinterInfo::printerInfo(queue).isNull() || !QDir(out_dir).exists()) {
    if (qEnvironmentVariableIsSet("TAMBERLO_REQUIRE_CUPS"))
      QFAIL(qPrintable(QStringLiteral("no CUPS queue %1 printing into %2").arg(queue, out_dir)));
    QSKIP("no CUPS queue with a PDF folder: scripts/cups_start.sh starts one");
  }
  const auto jobs = [&] {
    return Output(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                             QStringLiteral("-o"), queue})
        .count(QRegularExpression(QStringLiteral("^%1-\\d+ ").arg(QRegularExpression::escape(queue)),
                                  QRegularExpression::MultilineOption));
  };
  const auto printed = [&] { return QDir(out_dir).entryList(QDir::Files); };
  ask_print_ = [&](QPrinter& printer) {
    printer.setPrinterName(queue);
    return true;
  };

  std::unique_ptr<TCoverForm> cover = LongCover();
  const int jobs_before = jobs();
  const QStringList files_before = printed();
  gate_.Close();
  QTest::mouseClick(cover->btnPrint, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(gate_.Held(), 20000);
  QTest::mouseClick(cover->btnCancelOutput, Qt::LeftButton);
  QVERIFY(!cover->OutputRunning());
  gate_.Open();
  QTest::qWait(500);
  QCOMPARE(jobs(), jobs_before);

  CoverListing whole = LongListing(300);
  whole.title = "WholeJob" + std::to_string(QCoreApplication::applicationPid());
  cover->SetListing(whole, false);
  WaitForPreview(cover.get());
  const int sheets = cover->Preview1->SheetCount();
  QTest::mouseClick(cover->btnPrint, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!cover->OutputRunning(), 60000);
  QVERIFY(messages_.empty());
  QCOMPARE(jobs(), jobs_before + 1);
  // cups-pdf writes the job's file once CUPS has run it through its filters.
  QString job;
  const auto found = [&] {
    for (const QString& name : printed()) {
      if (files_before.contains(name) || !name.contains(QStringLiteral("WholeJob"))) continue;
      const QString info = Output(QStringLiteral("pdfinfo"), {QDir(out_dir).filePath(name)});
      if (info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(sheets))))
        job = QDir(out_dir).filePath(name);
    }
    return !job.isEmpty();
  };
  QTRY_VERIFY_WITH_TIMEOUT(found(), 90000);
  QFile::remove(job);
}

void CoverFormTest::WhatIsNotAListingIsReportedAndTheWindowKeepsItsListing() {
  TCoverForm* cover = OpenFromMenu();
  const QString fifo = temp_.filePath(QStringLiteral("pipe.txt"));
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  const std::pair<QString, QString> rows[] = {
      {WriteListing(QStringLiteral("image.txt"), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)),
       QStringLiteral("это не список: в файле двоичные данные")},
      {WriteListing(QStringLiteral("one line.txt"), "MUSIC"),
       QStringLiteral("это не список: в файле нет ни одного конца строки")},
      // Endless binary data, refused at its first NUL.
      {QStringLiteral("/dev/zero"), QStringLiteral("это не список: в файле двоичные данные")},
      {temp_.filePath(QStringLiteral("gone.txt")), QStringLiteral("нет такого файла")},
      {temp_.path(), QStringLiteral("это папка, а не файл")},
  };
  for (const auto& [path, reason] : rows) {
    messages_.clear();
    ask_file_ = [&](bool, const QString&) { return path; };
    QTest::mouseClick(cover->btnOpenList, Qt::LeftButton);
    QTRY_VERIFY(!cover->ListingPending());
    QCOMPARE(messages_.size(), std::size_t{1});
    QCOMPARE(messages_[0].kind, ShownMessage::Kind::Error);
    QCOMPARE(messages_[0].text,
             QStringLiteral("Не удалось открыть список «%1»: %2.").arg(path, reason));
    QCOMPARE(cover->edtTitle->text(), QStringLiteral("MUSIC"));
    QVERIFY(cover->PreviewCurrent());
  }

  // A FIFO with no writer is opened without waiting for one and reads as
  // an empty listing.
  messages_.clear();
  ask_file_ = [&](bool, const QString&) { return fifo; };
  QTest::mouseClick(cover->btnOpenList, Qt::LeftButton);
  QTRY_VERIFY(!cover->ListingPending());
  QVERIFY(messages_.empty());
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("pipe"));
  QVERIFY(cover->Settings().lines->empty());

  // A writer that keeps the FIFO open and writes nothing: the window still
  // answers and closes, and the read that ends later comes to nothing.
  const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
  QVERIFY(writer >= 0);
  QTest::mouseClick(cover->btnOpenList, Qt::LeftButton);
  QTest::qWait(50);
  QVERIFY(cover->ListingPending());
  QCOMPARE(cover->edtTitle->text(), QStringLiteral("pipe"));
  form_.reset();
  QVERIFY(::write(writer, "LATE\r\n", 6) == 6);
  ::close(writer);
  QTest::qWait(100);
  QVERIFY(messages_.empty());
}

void CoverFormTest::AScreenReaderReadsEveryControlAndTheSheet() {
  // A listing long enough for booklet sheets.
  form_->edtFolderName->SetFolder("/media/long");
  for (int i = 0; i < 600; ++i) form_->Memo1->Add("song " + std::to_string(i));
  form_->CoverDisc1->trigger();
  TCoverForm* cover = form_->CoverForm;
  WaitForPreview(cover);
  QVERIFY(QTest::qWaitForWindowExposed(cover));

  struct Expected {
    QWidget* widget;
    QAccessible::Role role;
    QString name;
  };
  const Expected controls[] = {
      {cover->edtTitle, QAccessible::EditableText, QStringLiteral("Название")},
      {cover->cbCase, QAccessible::ComboBox, QStringLiteral("Футляр")},
      {cover->cbPaper, QAccessible::ComboBox, QStringLiteral("Бумага")},
      {cover->btnOpenList, QAccessible::Button, QStringLiteral("Открыть список...")},
      {cover->btnSavePdf, QAccessible::Button, QStringLiteral("Сохранить в PDF...")},
      {cover->btnPrint, QAccessible::Button, QStringLiteral("Печать...")},
      {cover->btnCorrection, QAccessible::Button, QStringLiteral("Поправка принтера...")},
      {cover->btnClose, QAccessible::Button, QStringLiteral("Закрыть")},
      {cover->btnPrevSheet, QAccessible::Button, QStringLiteral("Предыдущий лист")},
      {cover->btnNextSheet, QAccessible::Button, QStringLiteral("Следующий лист")},
      {cover->Preview1, QAccessible::Graphic, QStringLiteral("Предпросмотр обложки")},
  };
  for (const Expected& control : controls) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control.widget);
    QVERIFY(face);
    QCOMPARE(face->role(), control.role);
    // A list box names its choice; its label names it, as a relation.
    if (control.role == QAccessible::ComboBox) {
      QCOMPARE(face->text(QAccessible::Name), qobject_cast<QComboBox*>(control.widget)->currentText());
      const auto labels = face->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels[0].first->text(QAccessible::Name).remove(u'&'), control.name + u':');
    } else {
      QCOMPARE(face->text(QAccessible::Name).remove(u'&'), control.name);
    }
    // No caption is cut.
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget))
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(control.name));
  }
  QCOMPARE(QAccessible::queryAccessibleInterface(cover)->role(), QAccessible::Window);
  QCOMPARE(QAccessible::queryAccessibleInterface(cover)->text(QAccessible::Name),
           QStringLiteral("Обложка диска"));
  QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(cover->Preview1);
  const int sheets = cover->Preview1->SheetCount();
  QVERIFY(sheets > 1);
  QCOMPARE(preview->text(QAccessible::Description), QStringLiteral("Лист 1 из %1").arg(sheets));
  QCOMPARE(cover->lblSheet->text(), QStringLiteral("Лист 1 из %1").arg(sheets));
  QVERIFY(!cover->btnPrevSheet->isEnabled());
  QTest::mouseClick(cover->btnNextSheet, Qt::LeftButton);
  QCOMPARE(preview->text(QAccessible::Description), QStringLiteral("Лист 2 из %1").arg(sheets));
  QVERIFY(cover->btnPrevSheet->isEnabled());
}

void CoverFormTest::EveryAccessKeyIsTheOneControlsOwn() {
  // Booklet sheets, so that both sheet buttons can take their keys.
  form_->edtFolderName->SetFolder("/media/long");
  for (int i = 0; i < 600; ++i) form_->Memo1->Add("song " + std::to_string(i));
  form_->CoverDisc1->trigger();
  TCoverForm* cover = form_->CoverForm;
  WaitForPreview(cover);
  QVERIFY(QTest::qWaitForWindowExposed(cover));
  QTest::mouseClick(cover->btnNextSheet, Qt::LeftButton);
  QVERIFY(cover->btnPrevSheet->isEnabled());

  // Two controls with one key would take turns at the focus, and neither be pressed.
  QMap<QKeySequence, QString> owners;
  for (QWidget* widget : cover->findChildren<QWidget*>()) {
    QString caption;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty()) continue;
    QVERIFY2(!owners.contains(key), qPrintable(owners.value(key) + QStringLiteral(" / ") + caption));
    owners.insert(key, caption);
  }
  QVERIFY(owners.size() >= 9);

  // Alt+П prints.
  bool asked = false;
  ask_print_ = [&](QPrinter&) {
    asked = true;
    return false;
  };
  cover->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(cover));
  QTest::sendKeyEvent(QTest::Click, cover, Qt::Key(u'П'), QStringLiteral("п"), Qt::AltModifier);
  // An access key clicks as the mouse would, once the button has shown itself pressed.
  QTRY_VERIFY(asked);
}

void CoverFormTest::TheCommandLineAsksForTheCoverWindowAlone_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<QString>("listing");
  QTest::newRow("no arguments") << QStringList{"tamberlo"} << false << QString();
  QTest::newRow("another argument") << QStringList{"tamberlo", "disc.txt"} << false << QString();
  QTest::newRow("alone") << QStringList{"tamberlo", "--cover"} << true << QString();
  QTest::newRow("a path") << QStringList{"tamberlo", "--cover", "/home/u/Мой диск.txt"} << true
                          << QStringLiteral("/home/u/Мой диск.txt");
  QTest::newRow("a file URL") << QStringList{"tamberlo", "--cover", "file:///home/u/%D0%B0%20b.txt"}
                              << true << QStringLiteral("/home/u/а b.txt");
}

void CoverFormTest::TheCommandLineAsksForTheCoverWindowAlone() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, asked);
  QFETCH(QString, listing);
  const std::optional<QString> answer = CoverWindowAsked(arguments);
  QCOMPARE(answer.has_value(), asked);
  if (answer) QCOMPARE(*answer, listing);
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::CoverFormTest)
#include "cover_form_test.moc"
