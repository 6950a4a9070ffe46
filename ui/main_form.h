// TMainForm: the one working window. The constructor (main_form.cc) builds
// every control from the window definition; the handlers live in one file per
// concern: options (main_form_options.cc), the extension filter list
// (main_form_filter.cc), folder choice and scanning (main_form_scan.cc),
// saving and copying (main_form_save.cc).
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "cover_window/cover_dialogs.h"
#include "catalog_window/catalog_form.h"
#include "engine/search_thread.h"
#include "disc_image/disc_image_enumerator.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/save_dialog.h"
#include "ui/start_check.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QFrame;

namespace tamberlo {

class TBitBtn;
class TButton;
class TCheckBox;
class TCoverForm;
class TEdit;
class TFolderEdit;
class TListBox;
class TMenuItem;
class TMemo;
class TPageControl;
class TRadioButton;
class TSpinEdit;
class TStatusBar;

/// What the window reaches the outside world through: the real things by
/// default, stand-ins in tests.
struct MainFormSeams {
  /// Tells a disc image from a folder before a scan starts; runs on a worker.
  StartChecker start_check = CheckStartPath;
  /// The seams of every scan job the window starts; an image's own
  /// enumeration takes the place of this enumerator.
  ScanSeams scan = {};
  /// Set: answers for the folder picker, which is then not shown.
  FolderPickerAnswer folder_answer = {};
  /// The mounted volumes the folder picker offers; empty: the system's.
  VolumeSource volumes = {};
  /// Set: answers for the save dialog, which is then not shown.
  SaveDialogAnswer save_answer = {};
  /// The seams of the cover window the window opens.
  CoverFormSeams cover = {};
  /// The catalogue window's, when it opens.
  CatalogFormSeams catalog = {};
};

class TMainForm : public QMainWindow, private ScanOwner {
  Q_OBJECT
 public:
  explicit TMainForm(MainFormSeams seams = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Handlers, each bound as the window definition tables.
  void btnSearchForFilesClick();   ///< starts a scan of the field's folder (BitBtn2)
  void BitBtn1Click();             ///< asks the running scan to stop
  void btnBrowseForFolderClick();  ///< the folder picker into the field (button, two menu items)
  void Button2Click();             ///< saves the listing to a file (BitBtn3, menu)
  void BitBtn4Click();             ///< copies the whole listing to the clipboard
  void CheckBox1Click();           ///< "folders only": unchecks "files only", hides the filter page
  void CheckBox2Click();           ///< "files only": unchecks "folders only"
  void RadioButton1Click();        ///< all files: disables the extension filter's controls
  void RadioButton2Click();        ///< filtered files: enables them
  void SpinEdit1Exit();            ///< complains of a level count out of 1..255
  void CheckBox3Click();           ///< .mp3 into or out of the filter list
  void CheckBox4Click();           ///< .exe likewise
  void CheckBox5Click();           ///< .avi likewise
  void CheckBox6Click();           ///< .wma likewise
  void CheckBox7Click();           ///< .rm likewise
  void CheckBox8Click();           ///< .com likewise
  void Button3Click();             ///< adds the typed extension to the filter list
  void Button4Click();             ///< deletes the selected extension (button, pop-up menu)
  void N5Click();                  ///< empties the filter list and unchecks the presets
  void Close2Click();              ///< closes the window, and so the program
  void AboutTamberlo1Click();      ///< shows the About window
  void CoverDisc1Click();         ///< opens the disc cover window over the listing
  void Catalog1Click();            ///< opens the catalogue window, or raises it
  void AddToCatalog1Click();       ///< adds the scanned folder or image to the catalogue

  /// The scan started last; empty while idle.
  std::unique_ptr<TSearchThread> SearchThread;
  /// True from the start button until the scan has ended or the start was
  /// given up; SearchThread is still empty while the start check runs.
  bool Scanning() const { return SearchThread || start_check_; }

  // Controls, named as in the window definition.
  QWidget* Client = nullptr;  ///< the 556 x 453 client area below the menu bar
  QFrame* Panel1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn3 = nullptr;
  TBitBtn* BitBtn4 = nullptr;
  TPageControl* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TCheckBox* CheckBox2 = nullptr;
  QGroupBox* gbResult = nullptr;
  TCheckBox* CheckBox9 = nullptr;
  TCheckBox* CheckBox10 = nullptr;
  QGroupBox* gbLevels = nullptr;
  TSpinEdit* SpinEdit1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  TCheckBox* CheckBox3 = nullptr;
  TCheckBox* CheckBox4 = nullptr;
  TCheckBox* CheckBox5 = nullptr;
  TCheckBox* CheckBox6 = nullptr;
  TCheckBox* CheckBox7 = nullptr;
  TCheckBox* CheckBox8 = nullptr;
  QLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TRadioButton* RadioButton2 = nullptr;
  TListBox* ListBox1 = nullptr;
  TFolderEdit* edtFolderName = nullptr;
  TButton* btnBrowseForFolder = nullptr;
  TMemo* Memo1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;

  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  TMenuItem* BrowseForFolder1 = nullptr;
  QAction* N6 = nullptr;
  TMenuItem* SaveDumpToFile1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* CoverDisc1 = nullptr;
  TMenuItem* Catalog1 = nullptr;
  TMenuItem* AddToCatalog1 = nullptr;
  QAction* N3 = nullptr;
  TMenuItem* Close2 = nullptr;
  QMenu* Help1 = nullptr;
  TMenuItem* Close1 = nullptr;
  QAction* N4 = nullptr;
  TMenuItem* AboutTamberlo1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N5 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  /// The cover window, made when first asked for; it goes with this window.
  TCoverForm* CoverForm = nullptr;
  /// The catalogue window, made when first asked for; it goes with this window.
  TCatalogForm* CatalogForm = nullptr;

 protected:
  /// Closing stops a running scan; a worker that cannot stop (a read of a
  /// hung mount) is not waited for: the process ends without it.
  void closeEvent(QCloseEvent* event) override;

 private:
  // ScanOwner: the scan job's hand-off to this window (main_form_scan.cc).
  void WakeUp(TSearchThread& job) override;
  void AddLine(const std::string& line, LineKind kind) override;
  void ScanEnded(const ScanOutcome& outcome) override;

  /// Gives an open cover window that waits on the ended scan the whole
  /// listing (main_form_cover.cc).
  void CoverScanEnded();
  /// The folder the pane's listing is titled after on a cover.
  std::string CoverFolder() const;
  /// The options as the controls hold them, the start folder the field's.
  ScanOptions OptionsOfControls() const;
  /// "Добавить в каталог" enabled while a scanned source is there and no
  /// scan runs (main_form_catalog.cc).
  void ShowCatalogState(bool scanning);

  /// The start check's answer: starts the scan, or gives the start up.
  void StartChecked(StartCheckResult result, ScanOptions options, const std::string& filter_text);
  /// Gives up a start whose check has not answered; the scan never starts.
  void CancelStart();
  /// The buttons back as they are while no scan runs.
  void ShowIdle();

  /// Adds the extension to the filter list (checked) or removes the first item holding it.
  void ToggleExtension(const std::string& extension, bool checked);

  // Construction helpers (main_form.cc).
  void createToolbar();
  void createGeneralPage();
  void createFilterPage();
  void createFolderRow();
  void createListingPane();
  void createMenus();
  void bindHandlers();

  const MainFormSeams seams_;
  /// The start check under way, if one is; see StartPending.
  std::shared_ptr<PendingStartCheck> start_check_;
  /// The status line's text before the start button, restored when the
  /// start check finds a file that is no disc image.
  QString status_before_start_;
  /// The disc image the running scan reads, if it reads one; released in
  /// the end-of-scan step, when the job's worker has finished.
  std::unique_ptr<DiscImageEnumerator> scan_image_;
  /// The start folder of the scan whose lines the pane holds (an image's
  /// ends in its label); empty before the first scan. The folder field may
  /// name another folder by now.
  std::string listed_folder_;
  /// The folder or disc image the pane's listing was scanned from, as the
  /// field named it; empty before the first scan.
  std::string listed_source_;
};

/// The application's main window.
extern TMainForm* MainForm;
/// The About window, created hidden at start-up by the application shell;
/// this layer knows it only as a window to show.
extern QWidget* Form1;

}  // namespace tamberlo
