// Folder choice, starting and stopping a scan, and the scan job's hand-off to
// the window.
#include <QMetaObject>
#include <QPointer>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/gui/file_failure_reason.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "ui/main_form.h"
#include "ui/scan_status.h"

namespace tamberlo {

namespace {

std::string ReasonInRussian(const DiscImageError& error) {
  switch (error.kind) {
    case DiscImageError::Kind::kCannotOpen: return FileFailureReason(error.code, false);
    case DiscImageError::Kind::kNotAnImage: return "файл не является образом ISO 9660 или UDF";
    case DiscImageError::Kind::kUnreadable: return "том UDF не читается";
    case DiscImageError::Kind::kNone: break;
  }
  return "";
}

// A field naming a regular file names a disc image. Only its descriptors are
// read here; its folders are read by the scan's worker. Throws, for the
// default error box, when the file cannot be read as an image.
std::unique_ptr<DiscImageEnumerator> OpenImage(const std::string& path) {
  if (!IsRegularFile(path)) return nullptr;
  DiscImageError error;
  std::unique_ptr<DiscImage> image = DiscImage::Open(path, error);
  if (!image) throw Exception("Не удалось открыть образ диска: " + ReasonInRussian(error));
  return std::make_unique<DiscImageEnumerator>(std::move(image));
}

}  // namespace

void TMainForm::btnBrowseForFolderClick() {
  // The picker runs an event loop of its own, in which this window may go away.
  const QPointer<TMainForm> self(this);
  const std::optional<QByteArray> folder = BrowseForFolder(QStringLiteral("Browse For Folder"));
  if (self && folder) edtFolderName->SetFolder(*folder);
}

void TMainForm::btnSearchForFilesClick() {
  if (!HoldsFolder(edtFolderName->text())) return;
  std::unique_ptr<DiscImageEnumerator> image = OpenImage(edtFolderName->Folder().toStdString());
  StatusBar1->SetSimpleText(QStringLiteral("Выполнение начато..."));
  Memo1->Clear();
  BitBtn1->setEnabled(true);
  BitBtn2->setEnabled(false);
  const ScanOptions options{
      .FoldersOnly = CheckBox1->Checked(),
      .FilesOnly = CheckBox2->Checked(),
      .IncludeRoot = CheckBox9->Checked(),
      .StripExtensions = CheckBox10->Checked(),
      .AllFiles = RadioButton1->Checked(),
      .Levels = SpinEdit1->Value(),
      .StartFolder = image ? image->StartFolder() : edtFolderName->Folder().toStdString(),
  };
  listed_folder_ = options.StartFolder;
  try {
    ScanSeams seams = ScanSeamsForTesting;
    if (image) seams.enumerator = image.get();
    SearchThread = TSearchThread::Create(options, ListBox1->Text(), *this, seams);
    scan_image_ = std::move(image);
  } catch (const EThread&) {
    // No job exists, so no job will run the end-of-scan step: run it here.
    ScanEnded(ScanOutcome{});
    throw;
  }
}

void TMainForm::BitBtn1Click() {
  if (SearchThread) SearchThread->Terminate();
}

void TMainForm::WakeUp(TSearchThread& job) {
  // Worker thread. The job batches its wake-ups by itself (one per folder
  // read at most), so the drain runs as soon as the GUI thread is free. With
  // the window as context, a call still pending when the window is destroyed
  // goes with it; the call reaches the job only through SearchThread, which
  // is empty once the job has been released.
  static_cast<void>(job);
  QMetaObject::invokeMethod(this, [this] { DrainScan(SearchThread); }, Qt::QueuedConnection);
}

void TMainForm::AddLine(const std::string& line, LineKind kind) { Memo1->Add(line, kind); }

void TMainForm::ScanEnded(const ScanOutcome& outcome) {
  BitBtn2->setEnabled(true);
  BitBtn1->setEnabled(false);
  // The worker has ended, so the image's damage is known and nothing reads
  // the image any more.
  const bool damaged = scan_image_ && !scan_image_->Damage().empty();
  scan_image_.reset();
  StatusBar1->SetSimpleText(QString::fromStdString(ScanStatusText(outcome, damaged)));
  CoverScanEnded();
}

}  // namespace tamberlo
