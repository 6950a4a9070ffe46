// TCatalogForm: the window "Каталог дисков". The catalogue is searched as
// the user types (CatalogSearch), its discs are listed and can be renamed,
// removed or added (DiscAddJob), and a catalogued disc's cover opens in the
// cover window without the disc. A chosen disc is browsed as a tree that
// opens folder by folder (TDiscTreeModel), and a result is shown in it.
// Every read and write of the catalogue runs on a worker; the GUI thread
// never waits on the store. The discs' handlers are in
// catalog_form_discs.cc, the tree's and the results' in catalog_form_tree.cc,
// the remembered sizes in catalog_form_settings.cc.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "catalog/folder_children.h"
#include "catalog_window/catalog_search.h"
#include "catalog_window/disc_add_job.h"
#include "catalog_window/stored_cover_listing.h"
#include "cover_window/cover_dialogs.h"
#include "platform/gui/detached_call.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QModelIndex;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QTableView;
class QTimer;
class QTreeView;
class QTreeWidget;

namespace tamberlo {

class TButton;
class TCoverForm;
class TDiscTreeModel;
class TFoundModel;

/// What the window reaches the outside world through: the real things by
/// default, stand-ins in tests.
struct CatalogFormSeams {
  /// The catalogue file; empty for the default one.
  std::string catalog_path;
  SearchHooks search;
  /// The folder or image to add; nothing when the user gave none.
  std::function<std::optional<QByteArray>()> pick_source;
  /// Asks the question; true for yes.
  std::function<bool(const QString& question)> confirm;
  /// The new name for a disc named current; nothing when cancelled.
  std::function<std::optional<QString>(const QString& current)> ask_name;
  /// The options a disc's cover is listed with.
  std::function<ListingChoice()> listing_choice;
  /// The seams of the cover window a disc's cover opens in.
  CoverFormSeams cover = {};
};

class TCatalogForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCatalogForm(CatalogFormSeams seams = {}, QWidget* parent = nullptr);
  ~TCatalogForm() override;

  const std::string& CatalogPath() const { return seams_.catalog_path; }

  // Handlers.
  void Search();  ///< the search field or a filter changed, or Enter
  void btnFiltersClick();
  void btnRenameClick();
  void btnRemoveClick();
  void btnAddClick();
  void btnCoverClick();
  void btnStopClick();

  /// Adds the folder or image at source under name (its own when empty),
  /// with the window's progress and stop. False, doing nothing, while
  /// another add runs.
  bool AddSource(const std::string& source, const std::optional<std::string>& name);
  /// Reads the disc list again.
  void ReloadDiscs();

  // Browsing: the results and the chosen disc's tree.
  /// Shows the chosen result in its disc's tree: the disc chosen, the
  /// folders down to it opened, the entry selected.
  void ShowFoundInTree();
  /// The chosen results, a line each: disc name, tab, path, as find writes them.
  void CopyFoundPaths();
  /// The cover of the chosen result's disc.
  void FoundCover();
  void CopyTreePath();
  /// The chosen folder's listing (the disc's, with none chosen), as show writes it.
  void CopyTreeListing();
  /// The cover of the chosen folder, or of the disc with none chosen.
  void TreeCover();
  /// A read for the tree is on its way (tests, bench).
  bool TreeBusy() const { return !tree_reads_.empty() || cover_read_ != nullptr || tree_pending_; }
  TDiscTreeModel* Tree() const { return tree_; }

  /// An add, a rename or a removal is running.
  bool Adding() const { return add_job_ != nullptr; }
  /// A search, the disc list or a change is still on its way (tests, bench).
  bool Busy() const;
  /// The discs as last read.
  const std::vector<DiscRecord>& Discs() const { return discs_; }
  TFoundModel* Found() const { return found_; }
  /// The cover window, made when first asked for; it goes with this window.
  TCoverForm* CoverForm = nullptr;

  // Controls, named as in the window definition.
  QLabel* lblFind = nullptr;
  QLineEdit* edtFind = nullptr;
  QCheckBox* chkPath = nullptr;
  TButton* btnFilters = nullptr;
  QWidget* pnlFilters = nullptr;
  QLabel* lblDisc = nullptr;
  QComboBox* cbDisc = nullptr;
  QLabel* lblMinSize = nullptr;
  QLineEdit* edtMinSize = nullptr;
  QLabel* lblMaxSize = nullptr;
  QLineEdit* edtMaxSize = nullptr;
  QLabel* lblNewer = nullptr;
  QLineEdit* edtNewer = nullptr;
  QLabel* lblOlder = nullptr;
  QLineEdit* edtOlder = nullptr;
  QSplitter* splitMain = nullptr;  ///< the results above the discs
  QSplitter* splitDiscs = nullptr;  ///< the disc list beside its tree
  QTableView* gridFound = nullptr;
  QLabel* lblCount = nullptr;
  QLabel* lblDiscs = nullptr;
  QTreeWidget* listDiscs = nullptr;
  QLabel* lblTree = nullptr;
  QTreeView* treeDisc = nullptr;
  QLabel* lblTreeTotals = nullptr;
  QAction* actShowInTree = nullptr;
  QAction* actCopyPath = nullptr;
  QAction* actFoundCover = nullptr;
  QAction* actTreeCopyPath = nullptr;
  QAction* actTreeCopyList = nullptr;
  QAction* actTreeCover = nullptr;
  TButton* btnRename = nullptr;
  TButton* btnRemove = nullptr;
  TButton* btnAdd = nullptr;
  TButton* btnCover = nullptr;
  QProgressBar* barProgress = nullptr;
  TButton* btnStop = nullptr;
  TButton* btnClose = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* createSearchRow();
  QWidget* createFilterRow();
  QWidget* createBrowser();
  QWidget* createDiscButtons();
  void createActions();
  void bindHandlers();
  void bindBrowser();

  /// The chosen disc's tree, its top read anew.
  void ShowDiscTree();
  void ShowTreeTotals();
  /// Runs work on a worker of its own with the catalogue open for reading,
  /// beside any other read for the tree; what it returns is applied on the
  /// GUI thread unless the tree shows another disc by then. A failure is
  /// said under the tree.
  void ReadForTree(std::function<CatalogResult<std::function<void()>>(CatalogStore& store)> work);
  void TreeFetch(const QModelIndex& folder, const std::vector<std::int64_t>& ids);
  /// Opens the way read down to path on disc and selects its end.
  void ShowWay(const DiscRecord& disc, const std::string& path, PathChildren way);
  /// The result's disc as last read, if it is still there.
  const DiscRecord* DiscOfNumber(std::int64_t number) const;
  /// Opens the cover window on folder of disc ("" for the whole disc).
  void OpenStoredCover(const DiscRecord& disc, const std::string& folder);
  void RestoreSettings();
  void SaveSettings() const;

  /// The query the controls ask for; nothing when they ask for none, with
  /// why not (a filter that reads as no size or date) in why.
  std::optional<EntryQuery> QueryOfControls(QString& why) const;
  void SearchAnswered(SearchAnswer answer);
  void DiscsRead(std::vector<DiscRecord> discs);
  void ShowDiscChoice();
  void ShowButtons();
  /// The selected disc in the list, if any.
  const DiscRecord* SelectedDisc() const;
  /// Runs change as a job with the catalogue open for writing; the disc
  /// list and the results are read again after it.
  void ChangeCatalog(DiscAddJob::Kind kind, CatalogChange change);
  using Apply = std::function<void()>;
  void OnWorker(std::shared_ptr<DetachedCall<Apply>>& slot, CatalogStore::Access access,
                std::function<CatalogResult<Apply>(CatalogStore& store)> work);
  void AddEnded(AddOutcome outcome);
  void ShowAddProgress();

  CatalogFormSeams seams_;
  TFoundModel* found_ = nullptr;
  CatalogSearch search_;
  std::vector<DiscRecord> discs_;
  /// The disc list being read, if it is.
  std::shared_ptr<DetachedCall<std::function<void()>>> discs_read_;
  std::unique_ptr<DiscAddJob> add_job_;
  QTimer* add_timer_ = nullptr;
  TDiscTreeModel* tree_ = nullptr;
  /// The tree's reads on their way, each on a worker of its own.
  std::vector<std::shared_ptr<DetachedCall<std::function<void()>>>> tree_reads_;
  /// The cover read for the disc list, the tree or a result, if one is.
  std::shared_ptr<DetachedCall<std::function<void()>>> cover_read_;
  /// The disc list's choice changed; the tree follows once it settles.
  bool tree_pending_ = false;
  /// Shown at least once: only then are its sizes worth remembering.
  bool shown_ = false;
};

}  // namespace tamberlo
