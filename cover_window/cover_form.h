// TCoverForm: the listing as a disc cover. The title, the case and the paper
// are chosen on the left; the preview follows every change, laid out off the
// GUI thread; the cover is saved as the same PDF that tamberlo-cover writes,
// or printed at true scale through the system print dialog, both on a worker
// that shows its progress and may be called off.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "cover_window/cover_dialogs.h"
#include "cover_window/cover_layout_job.h"
#include "cover_window/cover_listing.h"
#include "cover_window/cover_output_job.h"
#include "platform/gui/detached_call.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace tamberlo {

class TButton;
class TCoverPreview;

class TCoverForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCoverForm(CoverFormSeams seams = {}, QWidget* parent = nullptr);
  ~TCoverForm() override;

  /// Shows listing, its title in the title field; still_scanning says that
  /// the listing may grow after this.
  void SetListing(CoverListing listing, bool still_scanning);
  /// The scan that the shown listing was waiting on has ended: shows its
  /// whole listing, keeping a title the user typed meanwhile. A listing
  /// opened from a file since then stays.
  void ScanFinished(CoverListing listing);
  /// Reads a saved listing off the GUI thread and shows it once read; one
  /// that cannot be read is reported and the window keeps what it showed.
  void OpenListing(const QString& path);
  /// A listing file asked for by OpenListing has not been read yet.
  bool ListingPending() const { return listing_read_ != nullptr; }

  // Handlers.
  void btnOpenListClick();
  void btnSavePdfClick();
  void btnPrintClick();
  /// Opens "Поправка принтера" over the window.
  void btnCorrectionClick();
  /// Calls off the save or print under way, unless it is with the printer.
  void btnCancelOutputClick();
  void btnPrevSheetClick();
  void btnNextSheetClick();
  void SettingsChange();

  /// Whether the preview shows what the controls say now (tests, bench).
  bool PreviewCurrent() const { return shown_generation_ == generation_; }
  /// The settings as the controls hold them.
  CoverRequest Settings() const;
  /// A save or print runs on its worker (tests, bench).
  bool OutputRunning() const { return output_ != nullptr; }

  // Controls, named as in the window definition.
  QLabel* lblTitle = nullptr;
  QLineEdit* edtTitle = nullptr;
  QLabel* lblCase = nullptr;
  QComboBox* cbCase = nullptr;
  QLabel* lblPaper = nullptr;
  QComboBox* cbPaper = nullptr;
  QLabel* lblNote = nullptr;
  TButton* btnOpenList = nullptr;
  TButton* btnSavePdf = nullptr;
  TButton* btnPrint = nullptr;
  TButton* btnCorrection = nullptr;
  QProgressBar* pbOutput = nullptr;
  TButton* btnCancelOutput = nullptr;
  TButton* btnClose = nullptr;
  TCoverPreview* Preview1 = nullptr;
  TButton* btnPrevSheet = nullptr;
  QLabel* lblSheet = nullptr;
  TButton* btnNextSheet = nullptr;

 protected:
  /// A save or print under way is called off: the window never waits.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* createSettings();
  QWidget* createPreview();
  void bindHandlers();

  /// Lays the cover out again for the controls' settings.
  void Relayout();
  void LayoutDone(const CoverResult& result);
  void ShowState();
  /// The layout of the controls' settings when the preview shows it; else
  /// none, and the worker lays it out.
  std::shared_ptr<const cover::CoverLayout> ShownLayout() const;
  /// Runs work on a worker, saying in the bar what it does (doing, with %v
  /// and %m for the sheets); a failure it tells is shown as an error.
  void StartOutput(const char* doing, CoverOutputJob::Work work);
  void OutputStepped(const char* doing, const OutputStep& step);
  void OutputEnded();

  /// What reading a listing file gave: the listing, or why there is none.
  struct ListingRead {
    bool read = false;
    CoverListing listing;
    std::string error;  ///< why not, in Russian, when not read
  };

  const CoverFormSeams seams_;
  CoverListing listing_;
  /// The listing file being read, if one is; a newer one cancels it.
  std::shared_ptr<DetachedCall<ListingRead>> listing_read_;
  bool still_scanning_ = false;
  CoverLayoutJob* job_ = nullptr;
  unsigned generation_ = 0;        ///< counts the settings asked for
  unsigned shown_generation_ = 0;  ///< the settings the preview shows
  std::shared_ptr<const cover::CoverLayout> shown_;  ///< the layout the preview shows
  /// The save or print under way, if one is.
  std::shared_ptr<CoverOutputJob> output_;
};

}  // namespace tamberlo
