#include "cover_window/cover_form.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>

#include "cover/cover_page.h"
#include "cover/cover_pdf.h"
#include "cover/cover_printer.h"
#include "cover/printer_calibration.h"
#include "cover_layout/listing_title.h"
#include "cover_window/cover_dialogs.h"
#include "cover_window/cover_form_layout.h"
#include "cover_window/cover_messages.h"
#include "cover_window/cover_preview.h"
#include "cover_window/printer_correction_dialog.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/window_accessible.h"
#include "platform/gui/window_font.h"

namespace tamberlo {
namespace {

namespace def = cover_form_layout;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

template <class Widget>
Widget* Named(Widget* widget, const def::Control& control) {
  widget->setObjectName(QString::fromLatin1(control.name));
  if (*control.accessible_name) widget->setAccessibleName(Text(control.accessible_name));
  return widget;
}

TButton* NewButton(const def::Control& control, QWidget* parent) {
  return Named(new TButton(Text(control.text), parent), control);
}

QLabel* NewLabel(const def::Control& control, QWidget* buddy, QWidget* parent) {
  auto* label = Named(new QLabel(Text(control.text), parent), control);
  label->setBuddy(buddy);
  return label;
}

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
  return name.isEmpty() ? Text(cover::kUntitled.data()) : name;
}

}  // namespace

TCoverForm::TCoverForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  ReadAsWindow("tamberlo::TCoverForm");
  setObjectName(QStringLiteral("CoverForm"));
  setWindowTitle(Text(def::kCaption));
  setFont(WindowFont());
  job_ = new CoverLayoutJob([this](const CoverResult& result) { LayoutDone(result); }, this);

  auto* columns = new QHBoxLayout(this);
  columns->addWidget(createSettings());
  columns->addWidget(createPreview(), 1);
  bindHandlers();
  resize(def::kStartSize.expandedTo(sizeHint()));
  SetListing(CoverListing{.title = std::string(cover::kUntitled)}, false);
}

TCoverForm::~TCoverForm() {
  if (listing_read_) listing_read_->Cancel();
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
  btnClose = NewButton(def::kBtnClose, panel);
  column->addWidget(btnOpenList);
  column->addWidget(btnSavePdf);
  column->addWidget(btnPrint);
  column->addWidget(btnCorrection);
  column->addStretch(1);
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
  btnClose->OnClick = [this] { close(); };
  btnPrevSheet->OnClick = [this] { btnPrevSheetClick(); };
  btnNextSheet->OnClick = [this] { btnNextSheetClick(); };
  const auto change = [this] { RunHandlerInsideQt([this] { SettingsChange(); }); };
  connect(edtTitle, &QLineEdit::textChanged, this, change);
  connect(cbCase, &QComboBox::currentIndexChanged, this, change);
  connect(cbPaper, &QComboBox::currentIndexChanged, this, change);
}

void TCoverForm::SetListing(CoverListing listing, bool still_scanning) {
  listing_ = std::move(listing);
  still_scanning_ = still_scanning;
  const QSignalBlocker quiet(edtTitle);
  edtTitle->setText(QString::fromStdString(listing_.title));
  Relayout();
}

void TCoverForm::ScanFinished(CoverListing listing) {
  if (!still_scanning_) return;
  const std::string shown_title = edtTitle->text().toStdString();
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
  listing_read_ = DetachedCall<ListingRead>::Start(
      *this,
      [file] {
        ListingRead read;
        read.read = ReadListingFile(file, read.listing, read.error);
        return read;
      },
      [this, shown = path.toStdString()](ListingRead read) {
        listing_read_ = nullptr;
        if (!read.read)
          throw Exception("Не удалось открыть список «" + shown + "»: " + read.error);
        SetListing(std::move(read.listing), false);
      });
}

CoverRequest TCoverForm::Settings() const {
  return CoverRequest{
      .lines = listing_.lines,
      .title = edtTitle->text().toStdString(),
      .cover_case = def::kCases[std::max(0, cbCase->currentIndex())].value,
      .paper = def::kPapers[std::max(0, cbPaper->currentIndex())].value,
      .kinds_known = listing_.kinds_known,
      .generation = generation_,
  };
}

void TCoverForm::SettingsChange() { Relayout(); }

void TCoverForm::Relayout() {
  ++generation_;
  const CoverRequest request = Settings();
  if (cover::CaseFits(request.cover_case, request.paper)) job_->Request(request);
  ShowState();
}

void TCoverForm::LayoutDone(const CoverResult& result) {
  shown_generation_ = result.request.generation;
  shown_ = result.layout;
  Preview1->SetLayout(result.layout);
  ShowState();
}

void TCoverForm::ShowState() {
  const CoverRequest request = Settings();
  const bool fits = cover::CaseFits(request.cover_case, request.paper);
  QString note;
  if (!fits)
    note = Text(def::kDvdOnLetterNote);
  else if (still_scanning_)
    note = Text(def::kScanningNote);
  else if (listing_.lines->empty())
    note = Text(def::kEmptyNote);
  lblNote->setText(note);
  lblNote->setVisible(!note.isEmpty());
  btnSavePdf->setEnabled(fits);
  btnPrint->setEnabled(fits);
  lblSheet->setText(Preview1->SheetText());
  btnPrevSheet->setEnabled(Preview1->Sheet() > 0);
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

std::shared_ptr<const cover::CoverLayout> TCoverForm::CurrentLayout() {
  if (PreviewCurrent() && shown_) return shown_;
  return CoverLayoutJob::LayOut(Settings()).layout;
}

void TCoverForm::btnOpenListClick() {
  const QString path = AskListingToOpen(this);
  if (!path.isEmpty()) OpenListing(path);
}

void TCoverForm::btnSavePdfClick() {
  const CoverRequest settings = Settings();
  const QString suggested =
      QDir::home().filePath(FileNameOf(settings.title) + QStringLiteral(".pdf"));
  const QString path = AskPdfToSave(this, suggested);
  if (path.isEmpty()) return;
  std::string error;
  int error_number = 0;
  if (!cover::WriteCoverPdf(QFile::encodeName(path).toStdString(), *CurrentLayout(),
                            settings.paper, settings.title, {}, error, &error_number))
    throw Exception("Не удалось сохранить обложку в «" + path.toStdString() +
                    "»: " + FileFailureReason(error_number, true));
}

void TCoverForm::btnPrintClick() {
  const CoverRequest settings = Settings();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(settings.title));
  printer.setCreator(QStringLiteral("tamberlo-cover"));
  printer.setFullPage(true);
  printer.setPageLayout(cover::CoverPageLayout(settings.paper, settings.cover_case));
  if (!AskToPrint(printer, this)) return;
  std::string error;
  cover::PrintFailure failure = cover::PrintFailure::kNone;
  const std::string name = printer.printerName().toStdString();
  // The dialog offers the queues there were when it opened. A queue removed
  // since turns the printer into a PDF writer with no file, which Qt paints
  // into nothing without a word; one removed while the sheets are painted
  // takes the job nowhere either. So the queue is looked for on both sides
  // of the hand-over.
  const bool to_queue = printer.outputFileName().isEmpty();
  const auto queue_gone = [&] {
    return to_queue && (printer.outputFormat() != QPrinter::NativeFormat ||
                        QPrinterInfo::printerInfo(printer.printerName()).isNull());
  };
  // A queue's stored correction; a file is no printer and takes none.
  const cover::SheetAdjust adjust =
      to_queue ? cover::AdjustOf(cover::StoredCalibration(name)) : cover::SheetAdjust{};
  const bool printed =
      !queue_gone() &&
      cover::PrintSheets(printer, *CurrentLayout(), settings.paper, adjust, name, error, &failure);
  if (queue_gone()) throw Exception("Не удалось напечатать обложку: " + GoneQueueReason(name));
  if (printed) return;
  if (!printer.outputFileName().isEmpty())
    throw Exception("Не удалось напечатать обложку в файл «" +
                    printer.outputFileName().toStdString() + "»");
  throw Exception("Не удалось напечатать обложку: " + PrintFailureReason(failure, name));
}

void TCoverForm::btnCorrectionClick() {
  auto* dialog = new TPrinterCorrectionDialog(Settings().paper, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->show();
}

}  // namespace tamberlo
