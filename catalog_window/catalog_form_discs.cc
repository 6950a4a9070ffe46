// The catalogue window's discs: the list read, a disc renamed, removed or
// added, and a disc's cover opened.
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QComboBox>

#include "catalog/disc_list.h"
#include "catalog_window/catalog_form.h"
#include "catalog_window/catalog_form_layout.h"
#include "catalog_window/catalog_text.h"
#include "cover_window/cover_form.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"

namespace tamberlo {
namespace {

namespace def = catalog_form_layout;

// Fills the disc list and the disc filter from a worker's read, and starts the changes a user can
// make to a disc. ReloadDiscs hands its records to DiscsRead, which replaces discs_ and rebuilds
// both controls; SelectedDisc then maps a list row back to its record by the disc's number.
// Renaming, removing and adding share one job slot, add_job_, so a second change is refused while
// one runs. AddEnded frees the slot first and then reads the discs and the search results again.
// Questions to the user can outlive the window, so the handlers check that it still exists before
// touching a member.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

// The worker fills a vector of its own and leaves discs_ and the widgets alone; they change in the
// returned closure, which calls DiscsRead.
void TCatalogForm::ReloadDiscs() {
  OnWorker(discs_read_, CatalogStore::Access::kRead, [this](CatalogStore& store) -> CatalogResult<Apply> {
    std::vector<DiscRecord> discs;
    const CatalogStatus read = ForEachDisc(store, [&discs](const DiscRecord& disc) { discs.push_back(disc); });
    // A failed read returns before DiscsRead, so the list on screen stays as it was.
    if (!read) return Failed{read.why()};
    return Apply([this, discs = std::move(discs)]() mutable { DiscsRead(std::move(discs)); });
  });
}

void TCatalogForm::DiscsRead(std::vector<DiscRecord> discs) {
  // The number is taken before discs_ is replaced, because SelectedDisc returns a pointer into
  // that vector and clearing the list drops the selection. Matching by number keeps a renamed disc
  // selected; a removed one matches no row.
  const std::int64_t selected = SelectedDisc() ? SelectedDisc()->number : -1;
  discs_ = std::move(discs);
  listDiscs->clear();
  for (const DiscRecord& disc : discs_) {
    auto* item = new QTreeWidgetItem(listDiscs, {Text(disc.name), DateText(disc.added),
                                                 QString::number(disc.files), SizeText(disc.bytes)});
    // This number is what ties a row to its record: SelectedDisc and ShowDiscTree read it back
    // from column 0 under the same role.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(disc.number));
    item->setToolTip(3, ExactSizeText(disc.bytes));
    if (disc.number == selected) listDiscs->setCurrentItem(item);
  }
  for (int column = 0; column < listDiscs->columnCount(); ++column) listDiscs->resizeColumnToContents(column);
  ShowDiscChoice();
  ShowButtons();
}

void TCatalogForm::ShowDiscChoice() {
  // Clearing and refilling the box moves its current index several times; blocked signals keep
  // those passing states from its listeners.
  const QSignalBlocker quiet(cbDisc);
  const QVariant chosen = cbDisc->currentData();
  cbDisc->clear();
  // The first entry carries no data, so an invalid QVariant in `chosen` means that no single disc
  // was picked.
  cbDisc->addItem(Text(def::kAllDiscs));
  for (const DiscRecord& disc : discs_)
    cbDisc->addItem(QStringLiteral("%1. %2").arg(disc.number).arg(Text(disc.name)),
                    QVariant::fromValue<qlonglong>(disc.number));
  // The choice is found again by number, not by position. If disc 5 was chosen and is gone,
  // findData gives -1 and the box falls back to entry 0, all discs.
  const int index = chosen.isValid() ? cbDisc->findData(chosen) : 0;
  cbDisc->setCurrentIndex(index < 0 ? 0 : index);
}

// The result points into discs_ and holds until DiscsRead replaces it, so copy what is needed
// before anything that may run the event loop.
const DiscRecord* TCatalogForm::SelectedDisc() const {
  const QTreeWidgetItem* item = listDiscs->currentItem();
  // An item can stay current after it is deselected; such a row does not count as chosen.
  if (item == nullptr || !item->isSelected()) return nullptr;
  const qlonglong number = item->data(0, Qt::UserRole).toLongLong();
  for (const DiscRecord& disc : discs_)
    if (disc.number == number) return &disc;
  return nullptr;
}

// Depends on both the selection and the running change, so it is called again after either alters.
// The cover button ignores the change, since opening a cover just reads the catalogue.
void TCatalogForm::ShowButtons() {
  const bool disc = SelectedDisc() != nullptr;
  btnRename->setEnabled(disc && !Adding());
  btnRemove->setEnabled(disc && !Adding());
  btnCover->setEnabled(disc);
  btnAdd->setEnabled(!Adding());
  btnStop->setEnabled(Adding());
  barProgress->setVisible(Adding());
}

bool TCatalogForm::Busy() const {
  return search_.Running() || discs_read_ != nullptr || cover_read_ != nullptr || add_job_ != nullptr;
}

// The shared start of a rename and a removal. The change is moved into the job, so it has to own
// what it uses; the callers capture the disc's number by value for that reason.
void TCatalogForm::ChangeCatalog(DiscAddJob::Kind kind, CatalogChange change) {
  if (Adding()) return;
  add_job_ = std::make_unique<DiscAddJob>(*this, kind, seams_.catalog_path, std::move(change),
                                          [this](AddOutcome outcome) { RunHandler([&] { AddEnded(std::move(outcome)); }); });
  ShowAddProgress();
  add_timer_->start();
  ShowButtons();
}

void TCatalogForm::btnRenameClick() {
  const DiscRecord* disc = SelectedDisc();
  if (disc == nullptr) return;
  // Copied before the dialog opens: while it is up, a finished read may replace discs_ and leave
  // `disc` dangling.
  const std::int64_t number = disc->number;
  const QPointer<TCatalogForm> self(this);
  const std::optional<QString> name = seams_.ask_name(Text(disc->name));
  // The window is checked first, as it may have been destroyed behind the dialog. A cancelled
  // dialog and a name of nothing but spaces both leave the catalogue as it is.
  if (!self || !name || name->trimmed().isEmpty()) return;
  ChangeCatalog(DiscAddJob::Kind::kRename, [number, name = name->trimmed().toStdString()](CatalogStore& store) {
    return StatusOf(RenameDisc(store, number, name));
  });
}

void TCatalogForm::btnRemoveClick() {
  const DiscRecord* disc = SelectedDisc();
  if (disc == nullptr) return;
  const std::int64_t number = disc->number;
  const QPointer<TCatalogForm> self(this);
  const QString question =
      QStringLiteral("Удалить диск «%1» из каталога? Его файлы на диске останутся как есть.").arg(Text(disc->name));
  // The order matters: the question may run an event loop, so `self` means something only after
  // the answer.
  if (!seams_.confirm(question) || !self) return;
  ChangeCatalog(DiscAddJob::Kind::kRemove,
                [number](CatalogStore& store) { return StatusOf(RemoveDisc(store, number)); });
}

void TCatalogForm::btnAddClick() {
  if (Adding()) return;
  const QPointer<TCatalogForm> self(this);
  const std::optional<QByteArray> source = seams_.pick_source();
  if (!self || !source) return;
  // The source's bytes are passed on as they are, without re-encoding. AddSource checks for a
  // running change again, since one may have begun while the picker was open.
  AddSource(source->toStdString(), std::nullopt);
}

// True means that the addition has started, not that it succeeded; the outcome arrives later in
// AddEnded. False means that another change holds the slot.
bool TCatalogForm::AddSource(const std::string& source, const std::optional<std::string>& name) {
  if (Adding()) return false;
  add_job_ = std::make_unique<DiscAddJob>(*this, seams_.catalog_path, source, name,
                                          [this](AddOutcome outcome) { RunHandler([&] { AddEnded(std::move(outcome)); }); });
  ShowAddProgress();
  add_timer_->start();
  ShowButtons();
  return true;
}

void TCatalogForm::ShowAddProgress() {
  if (!add_job_) return;
  QString text;
  // Waiting is tested before the kind, so a rename that is held up by another program says so
  // instead of claiming progress.
  if (add_job_->Waiting())
    text = QStringLiteral("Ожидание: каталог занят другой программой…");
  else if (add_job_->What() == DiscAddJob::Kind::kRename)
    text = QStringLiteral("Переименование диска…");
  else if (add_job_->What() == DiscAddJob::Kind::kRemove)
    text = QStringLiteral("Удаление диска…");
  else
    text = QStringLiteral("Добавление: прочитано %1").arg(add_job_->Entries());
  // An unchanged text is not set again, which spares the bar and a screen reader repeated updates.
  if (barProgress->format() == text) return;
  barProgress->setFormat(text);
  barProgress->setAccessibleDescription(text);
}

void TCatalogForm::btnStopClick() {
  // The job stays in add_job_ until AddEnded frees it, so the buttons keep showing a running
  // change until then.
  if (add_job_) add_job_->Stop();
}

void TCatalogForm::AddEnded(AddOutcome outcome) {
  // The kind is read before the job is freed, because the message for a stopped change depends on
  // it.
  const DiscAddJob::Kind kind = add_job_ ? add_job_->What() : DiscAddJob::Kind::kAdd;
  add_timer_->stop();
  // Freed before the outcome is examined, so the early return and the throw below both leave the
  // window ready for another change.
  add_job_.reset();
  ShowButtons();
  if (outcome.end == AddOutcome::End::kStopped) {
    lblCount->setText(kind == DiscAddJob::Kind::kAdd ? QStringLiteral("Добавление прервано: каталог не изменился.")
                                                     : QStringLiteral("Изменение прервано: каталог не изменился."));
    return;
  }
  if (outcome.end == AddOutcome::End::kFailed) throw Exception(outcome.error);
  ReloadDiscs();
  // The results are searched again too, as the change may have altered which discs and files they
  // should show.
  Search();
  if (outcome.end == AddOutcome::End::kChanged) return;
  // Added all the same: what could be read is worth finding.
  if (outcome.disc.unreadable > 0)
    ShowMessage(QStringLiteral("Диск «%1» добавлен, но не весь: не удалось прочитать папок: %2.")
                    .arg(Text(outcome.disc.name))
                    .arg(outcome.disc.unreadable));
  else if (!outcome.damage.empty())
    ShowMessage(QStringLiteral("Диск «%1» добавлен, но не весь: образ диска повреждён.").arg(Text(outcome.disc.name)));
}

// Closed while a change is under way (in `tamberlo --catalog` the program
// ends with its window), the change goes on unless the user stops it.
void TCatalogForm::closeEvent(QCloseEvent* event) {
  if (add_job_) {
    const QPointer<TCatalogForm> self(this);
    const QString question =
        add_job_->Waiting()
            ? QStringLiteral("Каталог занят другой программой, и изменение ждёт своей очереди. Прервать его?")
            : QStringLiteral("Изменение каталога ещё не закончено. Прервать его?");
    const bool stop = seams_.confirm(question);
    // The question may have outlived the window; no member may be read before this check.
    if (!self) return;
    if (!stop) {
      event->ignore();
      return;
    }
    // Tested again because the job may have ended while the question was open.
    if (add_job_) add_job_->Stop();
  }
  SaveSettings();
  QWidget::closeEvent(event);
}

void TCatalogForm::btnCoverClick() {
  if (const DiscRecord* selected = SelectedDisc()) OpenStoredCover(*selected, {});
}

}  // namespace tamberlo
