/*
 * Builds the cover window and drives its background work: the preview's layout, the reading of a
 * listing file, and a save or print. A new listing or a changed control goes through Relayout,
 * which raises generation_ and passes the settings to job_; LayoutDone records the generation that
 * came back, and comparing the two counts tells whether the preview is current. Saving and
 * printing hand the settings, with the shown layout when it is current, to a worker held in
 * output_, which is null when none runs. ShowState derives the note, buttons and bar from this
 * state afresh.
 */
#include "cover_window/cover_form.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>

#include "cover/cover_page.h"
#include "cover/cover_printer.h"
#include "cover/cups_handover.h"
#include "cover/printer_calibration.h"
#include "cover_layout/listing_title.h"
#include "cover_window/cover_dialogs.h"
#include "cover_window/cover_form_layout.h"
#include "cover_window/cover_messages.h"
#include "cover_window/cover_output_work.h"
#include "cover_window/cover_preview.h"
#include "cover_window/printer_correction_dialog.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/named_controls.h"
#include "platform/gui/window_accessible.h"
#include "platform/gui/window_font.h"

namespace tamberlo {
namespace {

namespace def = cover_form_layout;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Items go in by the order of choices, so a row's index is also the index into that array.
// Settings relies on this to turn the chosen row back into its value; sorting or inserting items
// here would pair captions with the wrong values.
template <typename Value, std::size_t N>
QComboBox* NewChoice(const def::Control& control, const def::Choice<Value> (&choices)[N],
                     QWidget* parent) {
  auto* box = Named(new QComboBox(parent), control);
  for (const auto& choice : choices) box->addItem(Text(choice.caption));
  return box;
}

// A title as a file name: a slash would name a folder.
QString FileNameOf(const std::string& title) {
  QString name = QString::fromStdString(title);
  name.replace(u'/', u'_');
  // "Mix 2/3" gives "Mix 2_3"; an empty title falls back to the untitled name, as the suggestion
  // would otherwise be a bare ".pdf".
  return name.isEmpty() ? Text(cover::kUntitled.data()) : name;
}

}  // namespace

TCoverForm::TCoverForm(CoverFormSeams seams, QWidget* parent)
    : QWidget(parent, Qt::Window), seams_(std::move(seams)) {
  ReadAsWindow("tamberlo::TCoverForm");
  setObjectName(QStringLiteral("CoverForm"));
  setWindowTitle(Text(def::kCaption));
  setFont(WindowFont());
  // Must exist before SetListing below, whose Relayout already sends it a request.
  job_ = new CoverLayoutJob([this](const CoverResult& result) { LayoutDone(result); }, this);

  auto* columns = new QHBoxLayout(this);
  columns->addWidget(createSettings());
  columns->addWidget(createPreview(), 1);
  // Bound only after both panels are built: the first item added to a combo box moves its index
  // from -1 to 0, and that signal would run SettingsChange while Preview1 is still null.
  bindHandlers();
  resize(def::kStartSize.expandedTo(sizeHint()));
  SetListing(CoverListing{.title = std::string(cover::kUntitled)}, false);
}

TCoverForm::~TCoverForm() {
  if (listing_read_) listing_read_->Cancel();
  if (output_) output_->LetGo();
}

void TCoverForm::closeEvent(QCloseEvent* event) {
  if (output_) output_->LetGo();
  // Closing a widget hides it without destroying it unless WA_DeleteOnClose is set, so the state
  // is reset here: if shown again, the window has no bar and can save or print once more.
  output_ = nullptr;
  ShowState();
  QWidget::closeEvent(event);
}

QWidget* TCoverForm::createSettings() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  edtTitle = Named(new QLineEdit(panel), def::kEdtTitle);
  lblTitle = NewLabel(def::kLblTitle, edtTitle, panel);
  cbCase = NewChoice(def::kCbCase, def::kCases, panel);
  lblCase = NewLabel(def::kLblCase, cbCase, panel);
  cbPaper = NewChoice(def::kCbPaper, def::kPapers, panel);
  lblPaper = NewLabel(def::kLblPaper, cbPaper, panel);
  form->addRow(lblTitle, edtTitle);
  form->addRow(lblCase, cbCase);
  form->addRow(lblPaper, cbPaper);
  column->addLayout(form);
  lblNote = Named(new QLabel(panel), def::kLblNote);
  lblNote->setWordWrap(true);
  column->addWidget(lblNote);
  btnOpenList = NewButton(def::kBtnOpenList, panel);
  btnSavePdf = NewButton(def::kBtnSavePdf, panel);
  btnPrint = NewButton(def::kBtnPrint, panel);
  btnCorrection = NewButton(def::kBtnCorrection, panel);
  pbOutput = Named(new QProgressBar(panel), def::kPbOutput);
  btnCancelOutput = NewButton(def::kBtnCancelOutput, panel);
  btnClose = NewButton(def::kBtnClose, panel);
  column->addWidget(btnOpenList);
  column->addWidget(btnSavePdf);
  column->addWidget(btnPrint);
  column->addWidget(btnCorrection);
  column->addStretch(1);
  auto* output = new QHBoxLayout;
  output->addWidget(pbOutput, 1);
  output->addWidget(btnCancelOutput);
  column->addLayout(output);
  column->addWidget(btnClose);
  panel->setMaximumWidth(360);
  return panel;
}

QWidget* TCoverForm::createPreview() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  Preview1 = Named(new TCoverPreview(panel), def::kPreview1);
  column->addWidget(Preview1, 1);
  auto* row = new QHBoxLayout;
  btnPrevSheet = NewButton(def::kBtnPrevSheet, panel);
  lblSheet = Named(new QLabel(panel), def::kLblSheet);
  lblSheet->setAlignment(Qt::AlignCenter);
  btnNextSheet = NewButton(def::kBtnNextSheet, panel);
  row->addWidget(btnPrevSheet);
  row->addWidget(lblSheet, 1);
  row->addWidget(btnNextSheet);
  column->addLayout(row);
  return panel;
}

void TCoverForm::bindHandlers() {
  btnOpenList->OnClick = [this] { btnOpenListClick(); };
  btnSavePdf->OnClick = [this] { btnSavePdfClick(); };
  btnPrint->OnClick = [this] { btnPrintClick(); };
  btnCorrection->OnClick = [this] { btnCorrectionClick(); };
  btnCancelOutput->OnClick = [this] { btnCancelOutputClick(); };
  btnClose->OnClick = [this] { close(); };
  btnPrevSheet->OnClick = [this] { btnPrevSheetClick(); };
  btnNextSheet->OnClick = [this] { btnNextSheetClick(); };
  // One lambda serves all three signals, since Qt lets a receiver ignore the new text or index it
  // is sent. Settings reads the controls themselves instead.
  const auto change = [this] { RunHandlerInsideQt([this] { SettingsChange(); }); };
  connect(edtTitle, &QLineEdit::textChanged, this, change);
  connect(cbCase, &QComboBox::currentIndexChanged, this, change);
  connect(cbPaper, &QComboBox::currentIndexChanged, this, change);
}

void TCoverForm::SetListing(CoverListing listing, bool still_scanning) {
  listing_ = std::move(listing);
  still_scanning_ = still_scanning;
  // Without the blocker, setText would emit textChanged and lay the cover out once through
  // SettingsChange and again through the Relayout below.
  const QSignalBlocker quiet(edtTitle);
  edtTitle->setText(QString::fromStdString(listing_.title));
  Relayout();
}

void TCoverForm::ScanFinished(CoverListing listing) {
  // SetListing with still_scanning false, as OpenListing ends, clears the flag, and that is how a
  // scan ending later is kept from replacing an opened file.
  if (!still_scanning_) return;
  const std::string shown_title = edtTitle->text().toStdString();
  // The field differs from the title it was given only if it was edited. Given "Music" and changed
  // to "My discs", it stays "My discs"; left at "Music", it takes whatever title the finished
  // listing brings.
  if (shown_title != listing_.title) listing.title = shown_title;
  SetListing(std::move(listing), false);
}

// A FIFO whose writer takes its time, or a file on a hung mount, must not
// hold the window: the file is read on a worker, and the window may close
// meanwhile.
void TCoverForm::OpenListing(const QString& path) {
  if (listing_read_) listing_read_->Cancel();
  listing_read_ = nullptr;
  const std::string file = QFile::encodeName(path).toStdString();
  // The reading lambda captures only the file name, by value, and fills a ListingRead of its own,
  // so it touches no member of the window. The second lambda does use the window, to show the
  // listing or report the failure.
  listing_read_ = DetachedCall<ListingRead>::Start(
      *this,
      [file] {
        ListingRead read;
        read.read = ReadListingFile(file, read.listing, read.error);
        return read;
      },
      [this, shown = path.toStdString()](ListingRead read) {
        // Cleared before the throw below, so that ListingPending is false after a failed read too.
        listing_read_ = nullptr;
        if (!read.read)
          throw Exception("Не удалось открыть список «" + shown + "»: " + read.error);
        SetListing(std::move(read.listing), false);
      });
}

// Takes a snapshot that a worker can hold while the controls change: the title is copied and the
// lines are shared. A combo box with no selection has index -1, which max turns into 0, the first
// choice.
CoverRequest TCoverForm::Settings() const {
  return CoverRequest{
      .lines = listing_.lines,
      .title = edtTitle->text().toStdString(),
      .cover_case = def::kCases[std::max(0, cbCase->currentIndex())].value,
      .paper = def::kPapers[std::max(0, cbPaper->currentIndex())].value,
      .kinds_known = listing_.kinds_known,
      .number = listing_.disc_number,
      .generation = generation_,
  };
}

void TCoverForm::SettingsChange() { Relayout(); }

void TCoverForm::Relayout() {
  ++generation_;
  const CoverRequest request = Settings();
  // The count has gone up even when the pair does not fit and nothing is requested. The preview
  // then keeps its old layout but no longer counts as current, so ShownLayout will not offer it
  // for these settings.
  if (cover::CaseFits(request.cover_case, request.paper)) job_->Request(request);
  ShowState();
}

void TCoverForm::LayoutDone(const CoverResult& result) {
  // The result may answer an older request. If generation 5 arrives when the controls are at 7, it
  // is shown all the same, and PreviewCurrent stays false until 7 is laid out.
  shown_generation_ = result.request.generation;
  shown_ = result.layout;
  Preview1->SetLayout(result.layout);
  ShowState();
}

void TCoverForm::ShowState() {
  const CoverRequest request = Settings();
  const bool fits = cover::CaseFits(request.cover_case, request.paper);
  QString note;
  // One note is shown at a time, the most pressing first: a cover that cannot be printed outranks
  // an unfinished listing, and an empty listing is mentioned only once no scan is awaited.
  if (!fits)
    note = Text(def::kDvdOnLetterNote);
  else if (still_scanning_)
    note = Text(def::kScanningNote);
  else if (listing_.lines->empty())
    note = Text(def::kEmptyNote);
  lblNote->setText(note);
  lblNote->setVisible(!note.isEmpty());
  btnSavePdf->setEnabled(fits && !output_);
  btnPrint->setEnabled(fits && !output_);
  pbOutput->setVisible(output_ != nullptr);
  btnCancelOutput->setVisible(output_ != nullptr);
  lblSheet->setText(Preview1->SheetText());
  btnPrevSheet->setEnabled(Preview1->Sheet() > 0);
  // Adding one to the sheet, not taking one from the count, keeps this right with no sheets: 1 < 0
  // is false. With three sheets, numbered from 0, the button goes off at sheet 2.
  btnNextSheet->setEnabled(Preview1->Sheet() + 1 < Preview1->SheetCount());
}

void TCoverForm::btnPrevSheetClick() {
  Preview1->SetSheet(Preview1->Sheet() - 1);
  ShowState();
}

void TCoverForm::btnNextSheetClick() {
  Preview1->SetSheet(Preview1->Sheet() + 1);
  ShowState();
}

std::shared_ptr<const cover::CoverLayout> TCoverForm::ShownLayout() const {
  return PreviewCurrent() ? shown_ : nullptr;
}

void TCoverForm::btnOpenListClick() {
  const QString path = AskListingToOpen(this, seams_);
  if (!path.isEmpty()) OpenListing(path);
}

void TCoverForm::btnSavePdfClick() {
  const CoverRequest settings = Settings();
  const QString suggested =
      QDir::home().filePath(FileNameOf(settings.title) + QStringLiteral(".pdf"));
  const QString path = AskPdfToSave(this, suggested, seams_);
  if (path.isEmpty()) return;
  StartOutput(def::kSaving, SaveWork({settings, ShownLayout(), seams_.before_sheet},
                                     QFile::encodeName(path).toStdString()));
}

void TCoverForm::btnPrintClick() {
  const CoverRequest settings = Settings();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(settings.title));
  printer.setCreator(QStringLiteral("tamberlo-cover"));
  printer.setFullPage(true);
  const QPageLayout page = cover::CoverPageLayout(settings.paper, settings.cover_case);
  // Set before the dialog opens, so that it starts from the cover's own paper. The same page is
  // passed on to CupsJobOf for the queue.
  printer.setPageLayout(page);
  if (!AskToPrint(printer, this, seams_)) return;
  const CoverOutput output{settings, ShownLayout(), seams_.before_sheet};
  // A print to a file ends in this branch: there is no queue to look up and no stored calibration
  // to apply.
  if (!printer.outputFileName().isEmpty()) {
    StartOutput(def::kPrinting,
                PrintToFileWork(output, QFile::encodeName(printer.outputFileName()).toStdString()));
    return;
  }
  // The dialog offers the queues there were when it opened. A queue removed
  // since turns the printer into a PDF writer with no file; one removed
  // while the sheets are drawn is told by CUPS at the hand-over.
  const std::string name = printer.printerName().toStdString();
  if (printer.outputFormat() != QPrinter::NativeFormat ||
      QPrinterInfo::printerInfo(printer.printerName()).isNull())
    throw Exception("Не удалось напечатать обложку: " + GoneQueueReason(name));
  // The calibration is looked up by the queue's name, which is known only after the user has
  // chosen in the dialog.
  StartOutput(def::kPrinting,
              PrintToQueueWork(output, cover::CupsJobOf(printer, page),
                               cover::AdjustOf(cover::StoredCalibration(name)), name));
}

void TCoverForm::StartOutput(const char* doing, CoverOutputJob::Work work) {
  // An empty range makes the bar a busy indicator until the first step with a known total gives it
  // a real one.
  pbOutput->setRange(0, 0);
  pbOutput->setFormat(Text(def::kLayingOut));
  btnCancelOutput->setEnabled(true);
  output_ = CoverOutputJob::Start(
      *this, std::move(work), [this, doing](const OutputStep& step) { OutputStepped(doing, step); },
      [this](const std::string& error) {
        // Runs before the throw, so a failed save or print also frees output_ and brings the
        // buttons back.
        OutputEnded();
        if (!error.empty()) throw Exception(error);
      });
  ShowState();
}

void TCoverForm::OutputStepped(const char* doing, const OutputStep& step) {
  // No total yet means the sheets are still being laid out, so the busy bar stays. Later, done 2
  // of total 4 while saving reads "Сохранение: лист 2 из 4"; a step that is not stoppable changes
  // the text and disables the cancel button.
  if (step.total == 0) return;
  pbOutput->setRange(0, int(step.total));
  pbOutput->setValue(int(step.done));
  pbOutput->setFormat(Text(step.stoppable ? doing : def::kHandingOver));
  btnCancelOutput->setEnabled(step.stoppable);
}

void TCoverForm::OutputEnded() {
  output_ = nullptr;
  ShowState();
}

void TCoverForm::btnCancelOutputClick() {
  // When Stop returns false, output_ is kept, and the window goes on showing the job until its end
  // callback arrives.
  if (output_ && output_->Stop()) OutputEnded();
}

void TCoverForm::btnCorrectionClick() {
  auto* dialog = new TPrinterCorrectionDialog(Settings().paper, this);
  // show() returns at once, so the dialog has to outlive this handler and delete itself when
  // closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->show();
}

}  // namespace tamberlo
