// Folder choice, starting and stopping a scan, and the scan job's hand-off to
// the window.
#include <QMetaObject>
#include <QPointer>
#include <string>
#include <utility>

#include "disc_image/block_device.h"
#include "disc_image/disc_image.h"
#include "platform/core/exceptions.h"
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

void TMainForm::btnBrowseForFolderClick() {
  // The picker runs an event loop of its own, in which this window may go away.
  const QPointer<TMainForm> self(this);
  // Disc images, and drives in /dev, are offered beside the folders, told by
  // their names.
  const auto is_disc = [](std::string_view name) { return HasDiscImageName(name) || HasDriveName(name); };
  const std::optional<QByteArray> folder =
      seams_.folder_answer ? seams_.folder_answer()
                           : BrowseForFolder(QStringLiteral("Browse For Folder"),
                                             FileSystemFolders(is_disc), seams_.volumes);
  if (self && folder) edtFolderName->SetFolder(*folder);
}

// The start path may lie on a mount that no longer answers: it is looked at
// on a worker, and the scan starts when that answers. The options are read
// now, as the user pressed the button.
void TMainForm::btnSearchForFilesClick() {
  if (!HoldsFolder(edtFolderName->text()) || start_check_ || SearchThread) return;
  ScanOptions options = OptionsOfControls();
  status_before_start_ = StatusBar1->SimpleText();
  StatusBar1->SetSimpleText(QStringLiteral("Выполнение начато..."));
  BitBtn1->setEnabled(true);
  BitBtn2->setEnabled(false);
  ShowCatalogState(true);
  std::string path = options.StartFolder;
  try {
    start_check_ = PendingStartCheck::Start(
        *this, [check = seams_.start_check, path = std::move(path)] { return check(path); },
        [this, options = std::move(options), filter_text = ListBox1->Text()](StartCheckResult result) {
          StartChecked(std::move(result), options, filter_text);
        });
  } catch (const EThread&) {
    StatusBar1->SetSimpleText(status_before_start_);
    ShowIdle();
    throw;
  }
}

void TMainForm::StartChecked(StartCheckResult result, ScanOptions options, const std::string& filter_text) {
  start_check_ = nullptr;
  if (!result.error.empty()) {
    StatusBar1->SetSimpleText(status_before_start_);
    ShowIdle();
    throw Exception(result.error);
  }
  std::unique_ptr<DiscImageEnumerator> image = std::move(result.image);
  listed_source_ = options.StartFolder;
  if (image) options.StartFolder = image->StartFolder();
  Memo1->Clear();
  listed_folder_ = options.StartFolder;
  try {
    ScanSeams seams = seams_.scan;
    if (image) seams.enumerator = image.get();
    SearchThread = TSearchThread::Create(options, filter_text, *this, seams);
    scan_image_ = std::move(image);
  } catch (const EThread&) {
    // No job exists, so no job will run the end-of-scan step: run it here.
    ScanEnded(ScanOutcome{});
    throw;
  }
}

void TMainForm::CancelStart() {
  if (!start_check_) return;
  start_check_->Cancel();
  start_check_ = nullptr;
  StatusBar1->SetSimpleText(
      QString::fromStdString(ScanStatusText({ScanOutcome::End::kInterrupted}, false)));
  ShowIdle();
}

ScanOptions TMainForm::OptionsOfControls() const {
  return ScanOptions{
      .FoldersOnly = CheckBox1->Checked(),
      .FilesOnly = CheckBox2->Checked(),
      .IncludeRoot = CheckBox9->Checked(),
      .StripExtensions = CheckBox10->Checked(),
      .AllFiles = RadioButton1->Checked(),
      .Levels = SpinEdit1->Value(),
      .StartFolder = edtFolderName->Folder().toStdString(),
  };
}

void TMainForm::ShowIdle() {
  BitBtn2->setEnabled(true);
  BitBtn1->setEnabled(false);
  ShowCatalogState(false);
}

void TMainForm::BitBtn1Click() {
  CancelStart();
  if (SearchThread) SearchThread->Terminate();
  // An image is read whole on the worker before the walk sees a folder.
  if (scan_image_) scan_image_->Stop();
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
  ShowIdle();
  // The worker has ended, so the image's damage is known and nothing reads
  // the image any more.
  const bool damaged = scan_image_ && scan_image_->Damage().Any();
  scan_image_.reset();
  StatusBar1->SetSimpleText(QString::fromStdString(ScanStatusText(outcome, damaged)));
  CoverScanEnded();
}

}  // namespace tamberlo
