// The catalogue window's browsing: the chosen disc's tree read folder by
// folder, a result shown in its tree, paths and listings copied, covers of
// a folder or a result's disc, and the keys that move between them.
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QShortcut>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "catalog/folder_children.h"
#include "catalog_window/catalog_form.h"
#include "catalog_window/catalog_form_layout.h"
#include "catalog_window/catalog_messages.h"
#include "catalog_window/catalog_text.h"
#include "catalog_window/disc_tree_model.h"
#include "catalog_window/found_model.h"
#include "cover_window/cover_form.h"
#include "platform/gui/application.h"
#include "platform/gui/named_controls.h"

namespace tamberlo {
namespace {

namespace def = catalog_form_layout;
using Apply = std::function<void()>;

// Lets the user browse a disc's contents and go from a search result to its place in the tree. The
// tree model asks for children through TreeFetch; ReadForTree does the reading on a worker and
// returns a closure that updates the window. ShowFoundInTree works out which part of a path is
// still unread, and ShowWay opens the folders down to it. Choosing another disc cancels the reads
// held in tree_reads_ before the model is given that disc. Workers get copies of the records and
// paths they need, and widgets are changed in the closures they return.
QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

QAction* NewAction(const def::Control& control, QWidget* owner, std::initializer_list<QKeySequence> keys = {}) {
  auto* action = new QAction(QString::fromUtf8(control.text), owner);
  action->setObjectName(QString::fromLatin1(control.name));
  action->setShortcuts(QList<QKeySequence>(keys));
  // The keys belong to the table or the tree they act on, not the window.
  action->setShortcutContext(Qt::WidgetShortcut);
  // A shortcut with widget context works just for a widget the action was added to; being its
  // parent is not enough. The owner also deletes the action.
  owner->addAction(action);
  return action;
}

// Disc name and path are parted by a tab, so lines pasted into a spreadsheet fall into two
// columns.
QString PathLine(const std::string& disc_name, const std::string& path) {
  return Text(disc_name) + u'\t' + Text(path);
}

}  // namespace

// Needs gridFound and treeDisc to exist, and must run before bindBrowser connects the actions. Two
// actions carry the Copy key without a clash, because their widgets differ.
void TCatalogForm::createActions() {
  actShowInTree = NewAction(def::kActShowInTree, gridFound, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actCopyPath = NewAction(def::kActCopyPath, gridFound, {QKeySequence::Copy});
  actFoundCover = NewAction(def::kActFoundCover, gridFound);
  actTreeCopyPath = NewAction(def::kActTreeCopyPath, treeDisc, {QKeySequence::Copy});
  actTreeCopyList = NewAction(def::kActTreeCopyList, treeDisc, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
  actTreeCover = NewAction(def::kActTreeCover, treeDisc);
}

void TCatalogForm::bindBrowser() {
  const auto on = [this](QAction* action, void (TCatalogForm::*handler)()) {
    // Qt does not support exceptions passing through its signal delivery, so handlers are run
    // inside RunHandlerInsideQt instead of being connected directly.
    connect(action, &QAction::triggered, this, [this, handler] { RunHandlerInsideQt([this, handler] { (this->*handler)(); }); });
  };
  on(actShowInTree, &TCatalogForm::ShowFoundInTree);
  on(actCopyPath, &TCatalogForm::CopyFoundPaths);
  on(actFoundCover, &TCatalogForm::FoundCover);
  on(actTreeCopyPath, &TCatalogForm::CopyTreePath);
  on(actTreeCopyList, &TCatalogForm::CopyTreeListing);
  on(actTreeCover, &TCatalogForm::TreeCover);
  connect(gridFound, &QAbstractItemView::doubleClicked, this,
          [this] { RunHandlerInsideQt([this] { ShowFoundInTree(); }); });
  // Ctrl+F as in any program that finds; Alt+Н is the caption's own key.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    edtFind->setFocus(Qt::ShortcutFocusReason);
    edtFind->selectAll();
  });
  for (QObject* watched : {static_cast<QObject*>(edtFind), static_cast<QObject*>(gridFound), static_cast<QObject*>(treeDisc)})
    watched->installEventFilter(this);
  // The model does not wait for an answer: TreeFetch returns at once and the children come later
  // through SetChildren, or a failure through FetchFailed.
  tree_->FetchChildren = [this](const QModelIndex& folder, const std::vector<std::int64_t>& ids) {
    TreeFetch(folder, ids);
  };
  // After the disc list is read again it holds the same disc: its tree
  // stays as it was opened.
  connect(listDiscs, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Rebuilding the list can change the selection more than once. The flag folds those changes
    // into one queued call, which runs after the rebuild and sees the final selection.
    if (tree_pending_) return;
    tree_pending_ = true;
    QMetaObject::invokeMethod(this, [this] { ShowDiscTree(); }, Qt::QueuedConnection);
  });
  // The view gets a new selection model whenever its model is set, so the tree's model must be in
  // place before this connection is made.
  connect(treeDisc->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowTreeTotals(); });
  // A view waiting to lay itself out only notes what opens: the read
  // starts here all the same.
  connect(treeDisc, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    tree_->SetExpanded(index, true);
    if (tree_->canFetchMore(index)) tree_->fetchMore(index);
  });
  connect(treeDisc, &QTreeView::collapsed, this, [this](const QModelIndex& index) { tree_->SetExpanded(index, false); });
}

// Down from the search field goes into the results it found. The table's
// and the tree's own keys (Enter, Ctrl+C) are taken before the views' own
// handling of them, which would copy one cell.
bool TCatalogForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == gridFound || watched == treeDisc) &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool table = watched == gridFound;
    QAction* action = nullptr;
    if (key->matches(QKeySequence::Copy)) action = table ? actCopyPath : actTreeCopyPath;
    if (table && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
      action = actShowInTree;
    if (action != nullptr) {
      key->accept();
      // A key may come twice, first as ShortcutOverride and then as KeyPress. Accepting the first
      // claims the key from the shortcuts; triggering on the second alone makes the action run
      // once.
      if (event->type() == QEvent::KeyPress) action->trigger();
      return true;
    }
  }
  if (watched == edtFind && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // With no results, or with a modifier held, Down is left to the field itself.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && found_->rowCount() > 0) {
      gridFound->setFocus(Qt::TabFocusReason);
      // A row that is already current is kept, so returning to the table does not lose the user's
      // place.
      if (!gridFound->currentIndex().isValid()) gridFound->selectRow(0);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The selected row, current or not: a screen reader's selection picks a disc
// as a click does.
void TCatalogForm::ShowDiscTree() {
  // Cleared first, so that a selection change from here on can queue another call.
  tree_pending_ = false;
  const QList<QTreeWidgetItem*> chosen = listDiscs->selectedItems();
  const DiscRecord* disc = chosen.isEmpty() ? nullptr : DiscOfNumber(chosen.front()->data(0, Qt::UserRole).toLongLong());
  if (disc != nullptr && tree_->Disc() && tree_->Disc()->number == disc->number) {
    // The record may be newer than the tree's, for example after a rename, so it is handed over
    // while the opened folders and running reads are left alone.
    tree_->KeepDisc(*disc);
    ShowTreeTotals();
    return;
  }
  // Reads begun for the former disc are dropped before the model changes discs, so they do not
  // fill the new tree.
  for (const auto& read : tree_reads_) read->Cancel();
  tree_reads_.clear();
  tree_->SetDisc(disc ? std::optional<DiscRecord>(*disc) : std::nullopt);
  // Asks for the top level straight away instead of waiting for the view to want it.
  if (disc != nullptr) tree_->fetchMore(QModelIndex());
  ShowTreeTotals();
}

// Runs `work` on a store opened for this one read. Several reads may be under way together, each
// with its own entry in tree_reads_. Whether the opening or the work fails, the reason ends up in
// the totals label.
void TCatalogForm::ReadForTree(std::function<CatalogResult<Apply>(CatalogStore& store)> work) {
  // The completion callback must find its own entry in tree_reads_, but the call's address is
  // known only once Start has returned. This shared cell carries it across, and must be filled
  // before the callback runs.
  auto self = std::make_shared<const DetachedCall<Apply>*>(nullptr);
  auto call = DetachedCall<Apply>::Start(
      *this,
      [this, path = seams_.catalog_path, work = std::move(work)]() -> Apply {
        const CatalogResult<std::unique_ptr<CatalogStore>> store = CatalogStore::Open(path, CatalogStore::Access::kRead);
        CatalogResult<Apply> done = store ? work(**store) : Failed{store.why()};
        if (done) return std::move(*done);
        // The tree says what failed below it: browsing goes on elsewhere.
        return [this, text = Text(CatalogFailureText(done.why(), path))] {
          lblTreeTotals->setText(text);
          lblTreeTotals->setAccessibleName(text);
        };
      },
      [this, self](Apply apply) {
        // The entry goes before `apply` runs, because `apply` may itself start a read or cancel
        // the whole list, as ShowWay does.
        std::erase_if(tree_reads_, [&self](const auto& read) { return read.get() == *self; });
        RunHandler(apply);
      });
  *self = call.get();
  tree_reads_.push_back(std::move(call));
}

void TCatalogForm::TreeFetch(const QModelIndex& folder, const std::vector<std::int64_t>& ids) {
  if (!tree_->Disc()) return;
  // A plain index must not be kept across a read; the persistent one follows its row and turns
  // invalid if the row is removed.
  const QPersistentModelIndex at(folder);
  // The top level is itself an invalid index, so it is noted here to tell it from a folder that
  // has vanished.
  const bool top = !folder.isValid();
  const std::uint64_t generation = tree_->Generation();
  ReadForTree([this, at, top, generation, ids, disc = *tree_->Disc()](CatalogStore& store) -> CatalogResult<Apply> {
    CatalogResult<FolderChildren> read = ReadFolderChildren(store, disc, ids);
    // A failed read may be tried again by opening the folder again.
    const auto current = [this, at, top, generation] {
      // An answer is used if the model's generation is unchanged and its folder still exists;
      // otherwise it is dropped silently, failures included.
      return tree_->Generation() == generation && (top || at.isValid());
    };
    if (!read)
      return Apply([this, current, at, why = Text(CatalogFailureText(read.why(), store.Path()))] {
        if (!current()) return;
        tree_->FetchFailed(at);
        lblTreeTotals->setText(why);
        lblTreeTotals->setAccessibleName(why);
      });
    return Apply([this, current, at, read = std::move(*read)]() mutable {
      if (!current()) return;
      tree_->SetChildren(at, std::move(read));
      ShowTreeTotals();
    });
  });
}

void TCatalogForm::ShowTreeTotals() {
  QString text;
  if (!tree_->Disc()) {
    text = QStringLiteral("Выберите диск в списке, чтобы увидеть его содержимое.");
  } else {
    const QModelIndex chosen = treeDisc->currentIndex();
    // With a file or nothing chosen, the index is invalid and the line describes the whole disc.
    // The first column is taken because the current cell may lie in another one.
    const QModelIndex folder = tree_->IsFolder(chosen) ? chosen.siblingAtColumn(0) : QModelIndex();
    const std::optional<FolderTotals> totals = tree_->Totals(folder);
    const QString whose = folder.isValid() ? QStringLiteral("Папка «%1»").arg(Text(tree_->NameOf(folder)))
                                           : QStringLiteral("Диск «%1»").arg(Text(tree_->Disc()->name));
    // Missing totals are shown as still being read, so a folder awaiting its children is not
    // mistaken for an empty one.
    text = totals ? whose + QStringLiteral(": ") + ContentsText(totals->folders, totals->files, totals->bytes)
                  : whose + QStringLiteral(": читается…");
  }
  lblTreeTotals->setText(text);
  lblTreeTotals->setAccessibleName(text);
}

// Points into discs_ and holds until the list is read again. Null means that the number is not
// listed, which can happen when a result outlasts its disc.
const DiscRecord* TCatalogForm::DiscOfNumber(std::int64_t number) const {
  const auto found = std::find_if(discs_.begin(), discs_.end(), [number](const DiscRecord& disc) { return disc.number == number; });
  return found == discs_.end() ? nullptr : &*found;
}

void TCatalogForm::ShowFoundInTree() {
  const QModelIndex current = gridFound->currentIndex();
  if (!current.isValid()) return;
  const FoundRow& row = found_->Rows()[static_cast<std::size_t>(current.row())];
  const DiscRecord* disc = DiscOfNumber(row.disc);
  if (disc == nullptr) return;
  // Relies on `folder` being empty or ending in a slash. The closing slash marks a folder: "a/b/"
  // and "c" give "a/b/c/" for a folder and "a/b/c" for a file.
  const std::string path = row.folder + row.name + (row.is_folder ? "/" : "");
  // The folders the tree holds already on the way are not read again: the
  // read starts below the last of them, or is not needed at all.
  WayStart start;
  if (tree_->Disc() && tree_->Disc()->number == disc->number) {
    bool target_folder = false;
    const std::vector<std::string_view> names = PathNames(path, target_folder);
    QModelIndex folder;
    // Walks down while the children are already read. For "a/b/c.txt" with the top level and "a"
    // read but "b" not, it stops at "b" with start.names at 2, and start.ids then describes "b". A
    // name that is not found also stops the walk, at its parent.
    while (start.names < names.size() && tree_->ChildrenRead(folder)) {
      const bool last = start.names + 1 == names.size();
      // Names before the last must be folders; the last is whatever the path says, so a file and a
      // folder of one name are not confused.
      const QModelIndex child = tree_->ChildNamed(folder, names[start.names], !last || target_folder);
      if (!child.isValid()) break;
      // Everything on the way is in the tree, so no read is needed: the way has no levels and
      // counts all its names as held.
      if (last) return ShowWay(*disc, path, PathChildren{{}, {}, names.size()});
      folder = child;
      ++start.names;
    }
    start.ids = tree_->IdsOf(folder);
  }
  // Disc, path and start are copied, because the result's row and discs_ may change before the
  // worker is done.
  ReadForTree([this, disc = *disc, path, start](CatalogStore& store) -> CatalogResult<Apply> {
    CatalogResult<PathChildren> way = ReadPathChildren(store, disc, path, start);
    if (!way) return Failed{way.why()};
    return Apply([this, disc, path, way = std::move(*way)]() mutable { ShowWay(disc, path, std::move(way)); });
  });
}

// First finds by name the folders the tree held when the read began, then switches discs if
// needed, then adds the levels that were read. Rows are picked by the positions in way.steps, and
// the last one becomes current.
void TCatalogForm::ShowWay(const DiscRecord& disc, const std::string& path, PathChildren way) {
  // The way's first levels are the tree's own: found in it again by name.
  QModelIndex folder, target;
  if (way.first > 0) {
    bool target_folder = false;
    const std::vector<std::string_view> names = PathNames(path, target_folder);
    const bool same_disc = tree_->Disc() && tree_->Disc()->number == disc.number;
    for (std::size_t at = 0; same_disc && at < way.first; ++at) {
      const bool last = at + 1 == names.size();
      target = tree_->ChildNamed(folder, names[at], !last || target_folder);
      if (!target.isValid()) break;
      // The last name is the target itself, which gets selected and not opened.
      if (!last) treeDisc->expand(target);
      folder = target;
    }
    // Another disc chosen meanwhile: the way is read whole.
    if (!target.isValid()) {
      // The partial way starts below folders that this tree does not hold, so it cannot be
      // attached; a read from the top replaces it and comes back here.
      ReadForTree([this, disc, path](CatalogStore& store) -> CatalogResult<Apply> {
        CatalogResult<PathChildren> whole = ReadPathChildren(store, disc, path);
        if (!whole) return Failed{whole.why()};
        return Apply([this, disc, path, whole = std::move(*whole)]() mutable { ShowWay(disc, path, std::move(whole)); });
      });
      return;
    }
  }
  if (!tree_->Disc() || tree_->Disc()->number != disc.number) {
    for (int at = 0; at < listDiscs->topLevelItemCount(); ++at) {
      QTreeWidgetItem* item = listDiscs->topLevelItem(at);
      if (item->data(0, Qt::UserRole).toLongLong() == disc.number) listDiscs->setCurrentItem(item);
    }
    // Choosing the list item above may have queued ShowDiscTree. Resetting the flag does not
    // cancel that call; when it runs it finds this disc already in the tree and keeps it.
    tree_pending_ = false;
    for (const auto& read : tree_reads_) read->Cancel();
    tree_reads_.clear();
    tree_->SetDisc(disc);
  }
  // Each folder on the way gets the children read with it before it opens,
  // so that opening it reads nothing more.
  for (std::size_t level = 0; level < way.levels.size(); ++level) {
    // Take "a/b.txt" with two levels and steps {3, 0}. Row 3 of the top is "a", which gets level 1
    // and opens; on the next pass its children count as read, so the level already moved out is
    // not used again, and row 0 gives "b.txt". The same test keeps folders the tree had from being
    // replaced.
    if (!tree_->ChildrenRead(folder)) tree_->SetChildren(folder, std::move(way.levels[level]));
    // There may be more levels than steps; the walk ends when no further row is named.
    if (level >= way.steps.size()) break;
    target = tree_->index(static_cast<int>(way.steps[level]), 0, folder);
    if (!target.isValid()) break;
    if (level + 1 < way.levels.size()) {
      if (!tree_->ChildrenRead(target)) tree_->SetChildren(target, std::move(way.levels[level + 1]));
      treeDisc->expand(target);
    }
    folder = target;
  }
  if (target.isValid()) {
    treeDisc->setCurrentIndex(target);
    treeDisc->scrollTo(target, QAbstractItemView::PositionAtCenter);
  }
  treeDisc->setFocus(Qt::OtherFocusReason);
  ShowTreeTotals();
  // Checked after ShowTreeTotals, which would overwrite the message. The comparison includes a
  // folder's closing slash, so PathOf has to write paths the way ShowFoundInTree builds them.
  if (!target.isValid() || tree_->PathOf(target) != path) {
    const QString text = QStringLiteral("«%1» не показан в дереве диска: он в скрытой папке.").arg(Text(path));
    lblTreeTotals->setText(text);
    lblTreeTotals->setAccessibleName(text);
  }
}

void TCatalogForm::CopyFoundPaths() {
  QModelIndexList rows = gridFound->selectionModel()->selectedRows();
  // With no row selected, the current one is copied instead.
  if (rows.isEmpty() && gridFound->currentIndex().isValid()) rows << gridFound->currentIndex();
  // Selected rows can come in the order they were picked; sorting gives the lines the table's
  // order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& index : rows) {
    const FoundRow& row = found_->Rows()[static_cast<std::size_t>(index.row())];
    lines << PathLine(row.disc_name, row.folder + row.name + (row.is_folder ? "/" : ""));
  }
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void TCatalogForm::FoundCover() {
  const QModelIndex current = gridFound->currentIndex();
  if (!current.isValid()) return;
  const DiscRecord* disc = DiscOfNumber(found_->Rows()[static_cast<std::size_t>(current.row())].disc);
  if (disc != nullptr) OpenStoredCover(*disc, std::string());
}

void TCatalogForm::CopyTreePath() {
  const QModelIndex current = treeDisc->currentIndex();
  if (!tree_->Disc() || !current.isValid()) return;
  QGuiApplication::clipboard()->setText(PathLine(tree_->Disc()->name, tree_->PathOf(current)));
}

void TCatalogForm::CopyTreeListing() {
  if (!tree_->Disc()) return;
  const QModelIndex current = treeDisc->currentIndex();
  // A file or no choice gives an empty folder, which stands for the whole disc.
  const std::string folder = tree_->IsFolder(current) ? tree_->PathOf(current) : std::string();
  // The listing choice is taken here, before the worker starts, so the worker does not call back
  // into the window for it.
  ReadForTree([disc = *tree_->Disc(), folder, choice = seams_.listing_choice()](CatalogStore& store) -> CatalogResult<Apply> {
    const CatalogResult<std::string> text = StoredListingText(store, disc, choice, folder);
    if (!text) return Failed{text.why()};
    // The clipboard belongs to the GUI thread, so the worker prepares the text and this closure
    // sets it.
    return Apply([text = Text(*text)] { QGuiApplication::clipboard()->setText(text); });
  });
}

void TCatalogForm::TreeCover() {
  if (!tree_->Disc()) return;
  const QModelIndex current = treeDisc->currentIndex();
  OpenStoredCover(*tree_->Disc(), tree_->IsFolder(current) ? tree_->PathOf(current) : std::string());
}

// Shared by the disc list, the results and the tree. The disc is captured by copy, as the caller's
// reference may point into discs_, which a later read replaces.
void TCatalogForm::OpenStoredCover(const DiscRecord& disc, const std::string& folder) {
  OnWorker(cover_read_, CatalogStore::Access::kRead,
           [this, disc, folder, choice = seams_.listing_choice()](CatalogStore& store) -> CatalogResult<Apply> {
             CatalogResult<CoverListing> read = StoredCoverListing(store, disc, choice, folder);
             if (!read) return Failed{read.why()};
             return Apply([this, listing = std::move(*read)]() mutable {
               // One cover window is created on first use, with this window as its parent, and
               // later covers are loaded into it.
               if (!CoverForm) CoverForm = new TCoverForm(seams_.cover, this);
               CoverForm->SetListing(std::move(listing), false);
               CoverForm->show();
               // Showing a window that is already open does not bring it forward, so it is raised
               // and activated as well.
               CoverForm->raise();
               CoverForm->activateWindow();
             });
           });
}

void TCatalogForm::showEvent(QShowEvent* event) {
  shown_ = true;
  QWidget::showEvent(event);
}

}  // namespace tamberlo
