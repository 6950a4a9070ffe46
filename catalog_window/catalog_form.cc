/*
 * Builds the catalogue window, turns its search controls into queries and gives the window's other
 * operations a way to use the store off the GUI thread. A change in a search control runs Search,
 * which has QueryOfControls read the fields and passes the query to search_; answers return
 * through SearchAnswered into found_, the results table's model, and the count label. OnWorker
 * opens the catalogue on a worker and brings back a function to run on the GUI thread, with a slot
 * member holding the call meanwhile. The constructor creates the controls before binding handlers
 * and reads the disc list last.
 */
#include "catalog_window/catalog_form.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>

#include "catalog/catalog_location.h"
#include "catalog/disc_list.h"
#include "catalog_window/catalog_form_layout.h"
#include "catalog_window/catalog_messages.h"
#include "catalog_window/catalog_text.h"
#include "catalog_window/disc_tree_model.h"
#include "catalog_window/found_model.h"
#include "catalog_window/match_delegate.h"
#include "cover_window/cover_form.h"
#include "disc_image/disc_image.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/named_controls.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/window_accessible.h"
#include "platform/gui/window_font.h"

namespace tamberlo {
namespace {

namespace def = catalog_form_layout;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
// Passes the length along, so bytes after an embedded zero are kept.
QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

// A control with an empty description gets no placeholder.
QLineEdit* NewEdit(const def::Control& control, QWidget* parent) {
  auto* edit = Named(new QLineEdit(parent), control);
  if (*control.description) edit->setPlaceholderText(Text(control.description));
  return edit;
}

// Fills in just the seams the caller left empty, so a test can replace one and keep the rest, and
// the form can call these functions without checking them first.
CatalogFormSeams WithDefaults(CatalogFormSeams seams) {
  if (seams.catalog_path.empty()) seams.catalog_path = DefaultCatalogPath();
  if (!seams.pick_source)
    seams.pick_source = [] {
      return BrowseForFolder(QStringLiteral("Выберите папку или образ диска"),
                             FileSystemFolders(HasDiscImageName));
    };
  if (!seams.confirm)
    seams.confirm = [](const QString& question) {
      return QMessageBox::question(nullptr, Application()->Title(), question) == QMessageBox::Yes;
    };
  if (!seams.ask_name)
    seams.ask_name = [](const QString& current) -> std::optional<QString> {
      // The flag tells a cancelled dialog from an accepted empty name, since the text is empty in
      // both cases.
      bool ok = false;
      const QString name = QInputDialog::getText(nullptr, Text(def::kCaption), QStringLiteral("Новое имя диска:"),
                                                 QLineEdit::Normal, current, &ok);
      if (!ok) return std::nullopt;
      return name;
    };
  if (!seams.listing_choice) seams.listing_choice = [] { return ListingChoice{}; };
  return seams;
}

}  // namespace

// The initialisers rely on the order of the members in the class: seams_ comes before search_,
// which reads the catalogue path and hooks from it. Moving search_ above seams_ would hand it an
// unbuilt string.
TCatalogForm::TCatalogForm(CatalogFormSeams seams, QWidget* parent)
    : QWidget(parent, Qt::Window),
      seams_(WithDefaults(std::move(seams))),
      found_(new TFoundModel(this)),
      search_(*this, seams_.catalog_path, seams_.search,
              [this](SearchAnswer answer) { SearchAnswered(std::move(answer)); }) {
  // Must exist before createBrowser, which gives it to the tree view.
  tree_ = new TDiscTreeModel(this);
  ReadAsWindow("tamberlo::TCatalogForm");
  setObjectName(QStringLiteral("CatalogForm"));
  setWindowTitle(Text(def::kCaption));
  setFont(WindowFont());
  auto* column = new QVBoxLayout(this);
  column->addWidget(createSearchRow());
  column->addWidget(createFilterRow());
  column->addWidget(createBrowser(), 1);
  column->addWidget(createDiscButtons());
  add_timer_ = new QTimer(this);
  add_timer_->setInterval(100);
  createActions();
  // Connects to the controls through their member pointers, so it has to follow the create calls;
  // before them the pointers are null.
  bindHandlers();
  bindBrowser();
  // Takes the larger of the two sizes in each direction: a start size of 800 by 500 with a hint of
  // 900 by 400 gives 900 by 500. RestoreSettings comes afterwards, so remembered sizes can replace
  // this one.
  resize(def::kStartSize.expandedTo(sizeHint()));
  RestoreSettings();
  ShowButtons();
  ShowTreeTotals();
  ReloadDiscs();
}

// Calls off the reads still under way, because their answers write to this form's members. A null
// slot means nothing is being read there.
TCatalogForm::~TCatalogForm() {
  if (shown_) SaveSettings();
  if (discs_read_) discs_read_->Cancel();
  if (cover_read_) cover_read_->Cancel();
  for (const auto& read : tree_reads_) read->Cancel();
}

QWidget* TCatalogForm::createSearchRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  edtFind = NewEdit(def::kEdtFind, row);
  // Removes the placeholder NewEdit may have set from the control's description; the other edits
  // keep theirs.
  edtFind->setPlaceholderText(QString());
  lblFind = NewLabel(def::kLblFind, edtFind, row);
  chkPath = Named(new QCheckBox(Text(def::kChkPath.text), row), def::kChkPath);
  btnFilters = NewButton(def::kBtnFilters, row);
  btnFilters->setCheckable(true);
  layout->addWidget(lblFind);
  layout->addWidget(edtFind, 1);
  layout->addWidget(chkPath);
  layout->addWidget(btnFilters);
  return row;
}

// Collapsed until asked for: most searches are a name and nothing else.
QWidget* TCatalogForm::createFilterRow() {
  pnlFilters = new QWidget(this);
  pnlFilters->setObjectName(QStringLiteral("pnlFilters"));
  auto* grid = new QGridLayout(pnlFilters);
  grid->setContentsMargins(0, 0, 0, 0);
  cbDisc = Named(new QComboBox(pnlFilters), def::kCbDisc);
  lblDisc = NewLabel(def::kLblDisc, cbDisc, pnlFilters);
  edtMinSize = NewEdit(def::kEdtMinSize, pnlFilters);
  lblMinSize = NewLabel(def::kLblMinSize, edtMinSize, pnlFilters);
  edtMaxSize = NewEdit(def::kEdtMaxSize, pnlFilters);
  lblMaxSize = NewLabel(def::kLblMaxSize, edtMaxSize, pnlFilters);
  edtNewer = NewEdit(def::kEdtNewer, pnlFilters);
  lblNewer = NewLabel(def::kLblNewer, edtNewer, pnlFilters);
  edtOlder = NewEdit(def::kEdtOlder, pnlFilters);
  lblOlder = NewLabel(def::kLblOlder, edtOlder, pnlFilters);
  grid->addWidget(lblDisc, 0, 0);
  // Spans three columns, so the box lines up with both pairs of fields in the rows below.
  grid->addWidget(cbDisc, 0, 1, 1, 3);
  grid->addWidget(lblMinSize, 1, 0);
  grid->addWidget(edtMinSize, 1, 1);
  grid->addWidget(lblMaxSize, 1, 2);
  grid->addWidget(edtMaxSize, 1, 3);
  grid->addWidget(lblNewer, 2, 0);
  grid->addWidget(edtNewer, 2, 1);
  grid->addWidget(lblOlder, 2, 2);
  grid->addWidget(edtOlder, 2, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  pnlFilters->hide();
  return pnlFilters;
}

// The results above, the discs below them: the list beside the chosen
// disc's tree. Both splitters remember where the user left them.
QWidget* TCatalogForm::createBrowser() {
  splitMain = new QSplitter(Qt::Vertical, this);
  splitMain->setObjectName(QStringLiteral("splitMain"));
  splitMain->setChildrenCollapsible(false);
  auto* results = new QWidget(splitMain);
  auto* results_column = new QVBoxLayout(results);
  results_column->setContentsMargins(0, 0, 0, 0);
  gridFound = Named(new QTableView(results), def::kGridFound);
  // Set before the header is arranged: the columns exist only once there is a model, and the
  // per-column calls below need them.
  gridFound->setModel(found_);
  gridFound->setItemDelegate(new TMatchDelegate(gridFound));
  gridFound->setSortingEnabled(true);
  // Enabling sorting sorts at once by the header's current column. Column -1 takes that back, so
  // rows keep the order of the answer until the user clicks a header.
  gridFound->sortByColumn(-1, Qt::AscendingOrder);
  gridFound->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridFound->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridFound->setWordWrap(false);
  gridFound->setTextElideMode(Qt::ElideMiddle);
  // The menu is made of the actions attached to the widget, so an action added to the table
  // appears in it without further code.
  gridFound->setContextMenuPolicy(Qt::ActionsContextMenu);
  gridFound->verticalHeader()->hide();
  gridFound->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One fixed height for all rows spares the view measuring each of them in a long answer. A font
  // 16 pixels high gives rows of 22.
  gridFound->verticalHeader()->setDefaultSectionSize(gridFound->fontMetrics().height() + 6);
  QHeaderView* columns = gridFound->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  // Has to follow the call for all columns, which would otherwise set the name back to
  // Interactive.
  columns->setSectionResizeMode(TFoundModel::kName, QHeaderView::Stretch);
  // Sizes and dates take the room of their longest text; the disc and the
  // folder a share of the width; the name the rest.
  const QFontMetrics metrics = gridFound->fontMetrics();
  // Scales with the font, plus a fixed part: a space 4 pixels wide gives 3 * 4 + 12 = 24.
  const int padding = 3 * metrics.horizontalAdvance(u' ') + 12;
  columns->resizeSection(TFoundModel::kSize, metrics.horizontalAdvance(QStringLiteral("1023,9 МБ")) + padding);
  columns->resizeSection(TFoundModel::kModified,
                         metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + padding);
  columns->resizeSection(TFoundModel::kDisc, metrics.horizontalAdvance(QStringLiteral("Диск 2024 года")) + padding);
  columns->resizeSection(TFoundModel::kFolder, metrics.horizontalAdvance(u'x') * 40);
  // Lets Tab leave the table for the next control instead of walking through the cells.
  gridFound->setTabKeyNavigation(false);
  results_column->addWidget(gridFound, 1);
  lblCount = Named(new QLabel(results), def::kLblCount);
  results_column->addWidget(lblCount);

  splitDiscs = new QSplitter(Qt::Horizontal, splitMain);
  splitDiscs->setObjectName(QStringLiteral("splitDiscs"));
  splitDiscs->setChildrenCollapsible(false);
  auto* discs = new QWidget(splitDiscs);
  auto* discs_column = new QVBoxLayout(discs);
  discs_column->setContentsMargins(0, 0, 0, 0);
  listDiscs = Named(new QTreeWidget(discs), def::kListDiscs);
  lblDiscs = NewLabel(def::kLblDiscs, listDiscs, discs);
  QStringList headers;
  for (const char* header : def::kDiscColumns) headers << Text(header);
  listDiscs->setHeaderLabels(headers);
  listDiscs->setRootIsDecorated(false);
  listDiscs->setAllColumnsShowFocus(true);
  discs_column->addWidget(lblDiscs);
  discs_column->addWidget(listDiscs, 1);

  auto* contents = new QWidget(splitDiscs);
  auto* contents_column = new QVBoxLayout(contents);
  contents_column->setContentsMargins(0, 0, 0, 0);
  treeDisc = Named(new QTreeView(contents), def::kTreeDisc);
  lblTree = NewLabel(def::kLblTree, treeDisc, contents);
  treeDisc->setModel(tree_);
  // Lets the view measure one row for all of them, which holds only while every row has the same
  // height; word wrap is off below for the same reason.
  treeDisc->setUniformRowHeights(true);
  treeDisc->setAllColumnsShowFocus(true);
  treeDisc->setWordWrap(false);
  treeDisc->setTextElideMode(Qt::ElideMiddle);
  treeDisc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treeDisc->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The last column would otherwise take spare width as well; this leaves all of it to the name.
  treeDisc->header()->setStretchLastSection(false);
  treeDisc->header()->setSectionResizeMode(TDiscTreeModel::kName, QHeaderView::Stretch);
  treeDisc->header()->resizeSection(TDiscTreeModel::kSize,
                                    metrics.horizontalAdvance(QStringLiteral("1023,9 МБ")) + padding);
  treeDisc->header()->resizeSection(TDiscTreeModel::kFiles, metrics.horizontalAdvance(QStringLiteral("Файлов")) + padding);
  treeDisc->header()->resizeSection(TDiscTreeModel::kModified,
                                    metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + padding);
  lblTreeTotals = Named(new QLabel(contents), def::kLblTreeTotals);
  lblTreeTotals->setWordWrap(true);
  contents_column->addWidget(lblTree);
  contents_column->addWidget(treeDisc, 1);
  contents_column->addWidget(lblTreeTotals);
  splitDiscs->setStretchFactor(0, 2);
  splitDiscs->setStretchFactor(1, 3);
  splitMain->setStretchFactor(0, 3);
  splitMain->setStretchFactor(1, 2);
  return splitMain;
}

QWidget* TCatalogForm::createDiscButtons() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  btnRename = NewButton(def::kBtnRename, row);
  btnRemove = NewButton(def::kBtnRemove, row);
  btnAdd = NewButton(def::kBtnAdd, row);
  btnCover = NewButton(def::kBtnCover, row);
  barProgress = Named(new QProgressBar(row), def::kProgress);
  // An empty range makes the bar show activity without a percentage, as no total is set here.
  barProgress->setRange(0, 0);
  barProgress->setTextVisible(true);
  barProgress->hide();
  btnStop = NewButton(def::kBtnStop, row);
  btnClose = NewButton(def::kBtnClose, row);
  for (QWidget* widget : {static_cast<QWidget*>(btnRename), static_cast<QWidget*>(btnRemove),
                          static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnCover),
                          static_cast<QWidget*>(barProgress), static_cast<QWidget*>(btnStop)})
    layout->addWidget(widget);
  layout->addStretch(1);
  layout->addWidget(btnClose);
  return row;
}

void TCatalogForm::bindHandlers() {
  // One handler serves signals that carry text, a bool, an index or nothing, as Qt lets a slot
  // take fewer arguments than the signal sends.
  const auto search = [this] { RunHandlerInsideQt([this] { Search(); }); };
  connect(edtFind, &QLineEdit::textChanged, this, search);
  // Enter repeats the search with the text unchanged, which textChanged alone would not do.
  connect(edtFind, &QLineEdit::returnPressed, this, search);
  connect(chkPath, &QCheckBox::toggled, this, search);
  // Fires for changes made by code too, so filling the box can start a search unless its signals
  // are blocked.
  connect(cbDisc, &QComboBox::currentIndexChanged, this, search);
  for (QLineEdit* edit : {edtMinSize, edtMaxSize, edtNewer, edtOlder}) {
    connect(edit, &QLineEdit::textChanged, this, search);
    connect(edit, &QLineEdit::returnPressed, this, search);
  }
  btnFilters->OnClick = [this] { btnFiltersClick(); };
  btnRename->OnClick = [this] { btnRenameClick(); };
  btnRemove->OnClick = [this] { btnRemoveClick(); };
  btnAdd->OnClick = [this] { btnAddClick(); };
  btnCover->OnClick = [this] { btnCoverClick(); };
  btnStop->OnClick = [this] { btnStopClick(); };
  btnClose->OnClick = [this] { close(); };
  connect(listDiscs, &QTreeWidget::itemSelectionChanged, this, [this] { ShowButtons(); });
  // The timer is only connected here, not started. While it runs, its interval of 100 ms shows
  // progress about ten times a second.
  connect(add_timer_, &QTimer::timeout, this, [this] { ShowAddProgress(); });
}

// Escape reaches the window from any control that has no use for it: it
// clears the search first, and closes the window once there is none.
void TCatalogForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Looks at the search text alone: with a filter set but the field empty, Escape closes the
    // window.
    if (edtFind->text().isEmpty()) {
      close();
    } else {
      // Clearing emits textChanged, so Search runs from here and the results follow without a call
      // of their own.
      edtFind->clear();
      edtFind->setFocus(Qt::ShortcutFocusReason);
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

// Hiding the panel does not switch its filters off: QueryOfControls reads the fields whether they
// are visible or not.
void TCatalogForm::btnFiltersClick() { pnlFilters->setVisible(btnFilters->isChecked()); }

// Has three outcomes: a query; nothing with why left empty, when no search is asked for; nothing
// with why filled, when a field cannot be read. The caller shows why in either empty case, so it
// must pass in an empty string.
std::optional<EntryQuery> TCatalogForm::QueryOfControls(QString& why) const {
  EntryQuery query;
  query.pattern = edtFind->text().toStdString();
  query.whole_path = chkPath->isChecked();
  // The first row sets no disc filter, and neither does an empty box, whose index is -1. Later
  // rows carry the disc's number as their data.
  if (cbDisc->currentIndex() > 0) query.disc = cbDisc->currentData().toLongLong();
  // True means the search may go on: a blank field passes with its bound unset, while text that
  // does not parse fails and leaves its message in why.
  const auto size = [&why](QLineEdit* edit, std::optional<std::int64_t>& into) {
    if (edit->text().trimmed().isEmpty()) return true;
    into = ParseSizeText(edit->text());
    if (!into) why = QStringLiteral("Размер «%1» не понят: пишите, например, 700 КБ или 1,5 МБ.").arg(edit->text());
    return into.has_value();
  };
  // Same contract as size. The flag is false for the newer bound and true for the older one, so
  // one typed day can be read differently at the two ends of the range.
  const auto day = [&why](QLineEdit* edit, bool after_day, std::optional<std::int64_t>& into) {
    if (edit->text().trimmed().isEmpty()) return true;
    into = ParseDayText(edit->text(), after_day);
    if (!into) why = QStringLiteral("Дата «%1» не понята: пишите ДД.ММ.ГГГГ.").arg(edit->text());
    return into.has_value();
  };
  // Stops at the first field that fails, so why names that one and the later fields are not
  // parsed.
  if (!size(edtMinSize, query.min_size) || !size(edtMaxSize, query.max_size) ||
      !day(edtNewer, false, query.newer) || !day(edtOlder, true, query.older))
    return std::nullopt;
  // Tests whether a bound is set, not its value, so a minimum size of 0 still counts as a filter.
  const bool filtered = query.disc || query.min_size || query.max_size || query.newer || query.older;
  // The whole-path box does not count as a filter, so ticking it alone searches for nothing.
  if (query.pattern.empty() && !filtered) return std::nullopt;
  return query;
}

// Each change starts a query at once; the one running is stopped and its
// answer dropped, so a slow query never holds a newer one back.
void TCatalogForm::Search() {
  QString why;
  const std::optional<EntryQuery> query = QueryOfControls(why);
  if (!query) {
    // Called off before the table is emptied, or a late answer to the earlier query could fill it
    // again. An empty why also wipes the old count from the label.
    search_.Cancel();
    found_->SetRows({});
    lblCount->setText(why);
    return;
  }
  search_.Start(*query);
}

// May run several times for one query, first with partial answers. Each accepted answer replaces
// the table's rows instead of adding to them, so its own row count is the number to show.
void TCatalogForm::SearchAnswered(SearchAnswer answer) {
  if (!answer.error.empty()) {
    found_->SetRows({});
    lblCount->setText(Text(answer.error));
    return;
  }
  // The first rows of a sorted table would show out of their place until
  // the whole answer came.
  if (answer.partial && found_->Sorted()) return;
  // Counted before the rows are moved into the model, after which the vector's size can no longer
  // be relied on.
  const auto count = static_cast<std::int64_t>(answer.rows.size());
  // The answer is the newest query's: the one the field holds.
  found_->SetMatched(chkPath->isChecked() ? QString() : edtFind->text());
  found_->SetRows(std::move(answer.rows));
  // Groups the digits in the Russian way, so 12345 reads as 12 345.
  const QString shown = QLocale(QLocale::Russian).toString(qlonglong(count));
  // Partial is tested first, so an unfinished answer is announced as such even if more is set too.
  if (answer.partial)
    lblCount->setText(QStringLiteral("Найдено: %1, поиск продолжается…").arg(shown));
  else if (answer.more)
    lblCount->setText(QStringLiteral("Найдено: более %1 (показаны первые %1)").arg(shown));
  else
    lblCount->setText(QStringLiteral("Найдено: %1").arg(count));
  lblCount->setAccessibleName(lblCount->text());
}

// work runs on a worker with the catalogue open; what it returns is applied
// on the GUI thread, a failure as an error box. A newer call in the same slot
// drops the older one's answer.
void TCatalogForm::OnWorker(std::shared_ptr<DetachedCall<Apply>>& slot, CatalogStore::Access access,
                            std::function<CatalogResult<Apply>(CatalogStore& store)> work) {
  // The slot is captured by reference below, so it must be a member of the form and not a local
  // variable; the destructor's cancels cover the calls still waiting then.
  if (slot) slot->Cancel();
  slot = nullptr;
  slot = DetachedCall<Apply>::Start(
      *this,
      [path = seams_.catalog_path, access, work = std::move(work)]() -> Apply {
        // Opened afresh for each call, on the worker. The path was copied into the closure, so
        // this code reads nothing from the form while the GUI thread uses it.
        const CatalogResult<std::unique_ptr<CatalogStore>> store = CatalogStore::Open(path, access);
        // No catalogue yet: nothing to show, until the first add makes it.
        if (!store && store.why().kind == CatalogFailure::Kind::kMissing) return [] {};
        // Joins the two ways to fail, opening and working, into one result, so both get their text
        // from the same place below.
        CatalogResult<Apply> done = store ? work(**store) : Failed{store.why()};
        if (done) return std::move(*done);
        // The failure travels as a function that throws when applied, so the exception rises on
        // the GUI thread inside RunHandler and not on the worker.
        return [text = CatalogFailureText(done.why(), path)] { throw Exception(text); };
      },
      [&slot](Apply apply) {
        // Freed before apply runs, because apply may start a new call in the same slot, and
        // clearing it afterwards would drop that call. It also keeps a finished read from counting
        // as busy while an error box is open.
        slot = nullptr;
        RunHandler(apply);
      });
}

}  // namespace tamberlo
