#include "platform/gui/picker/folder_picker.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "platform/gui/application.h"
#include "platform/gui/picker/folder_tree_model.h"

namespace tamberlo {

namespace {

/// The picker BrowseForFolder shows, while it is open.
TFolderPickerDialog*& OpenPicker() {
  static TFolderPickerDialog* open = nullptr;
  return open;
}

}  // namespace

TFolderPickerDialog::TFolderPickerDialog(const QString& instruction, FolderSource source,
                                         const VolumeSource& volumes, QWidget* parent)
    : QDialog(parent) {
  setObjectName("FolderPicker");
  // The caption the system's own folder picker carries.
  setWindowTitle(QStringLiteral("Обзор папок"));
  // Owned by no window: closing the main window must still end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowModality(Qt::NonModal);

  auto* label = new QLabel(instruction, this);
  label->setWordWrap(true);

  if (!source) source = FileSystemFolders({});
  model_ = new TFolderTreeModel(QStringLiteral("Компьютер"), FolderPlaces(volumes), std::move(source), this);

  tree_ = new QTreeView(this);
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  // One column, so selecting the item is selecting its row. Row selection
  // would make a screen reader's "select this cell" pick the row of that
  // number in the flattened tree, which below the top is another folder.
  tree_->setSelectionBehavior(QAbstractItemView::SelectItems);
  tree_->expand(model_->Top());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(tree_, 1);
  layout->addWidget(buttons);
  resize(320, 420);
}

std::optional<QByteArray> TFolderPickerDialog::ChosenFolder() const {
  const QModelIndexList chosen = tree_->selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) return std::nullopt;
  QByteArray path = model_->PathOf(chosen.first());
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QByteArray> BrowseForFolder(const QString& instruction, FolderSource source,
                                          const VolumeSource& volumes) {
  // One picker at a time: the main window stays usable while it is open, and
  // a second one would have its answer overwritten by the first's.
  if (TFolderPickerDialog* open = OpenPicker()) {
    open->raise();
    open->activateWindow();
    return std::nullopt;
  }
  TFolderPickerDialog picker(instruction, std::move(source), volumes);
  OpenPicker() = &picker;
  const auto forget = qScopeGuard([] { OpenPicker() = nullptr; });
  // A local loop rather than exec(): exec() would make the picker modal to the
  // whole application and lock the main window.
  QEventLoop loop;
  QObject::connect(&picker, &QDialog::finished, &loop, &QEventLoop::quit);
  picker.show();
  {
    const LocalEventLoopScope handlers_meanwhile_are_outermost;
    loop.exec();
  }
  // The loop also ends when the application quits; the picker then counts as cancelled.
  if (picker.result() != QDialog::Accepted) return std::nullopt;
  return picker.ChosenFolder();
}

}  // namespace tamberlo
