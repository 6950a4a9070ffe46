#include "platform/gui/folder_picker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "platform/gui/application.h"

namespace tamberlo {

namespace {

std::function<std::optional<QString>()>& TestAnswer() {
  static std::function<std::optional<QString>()> answer;
  return answer;
}

}  // namespace

TFolderPickerDialog::TFolderPickerDialog(const QString& instruction, QWidget* parent)
    : QDialog(parent) {
  setObjectName("FolderPicker");
  // Owned by no window: closing the main window must still end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowModality(Qt::NonModal);

  auto* label = new QLabel(instruction, this);
  label->setWordWrap(true);

  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  const QModelIndex root = model_->setRootPath(QStringLiteral("/"));

  tree_ = new QTreeView(this);
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->expand(root);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(tree_, 1);
  layout->addWidget(buttons);
  resize(320, 420);
}

std::optional<QString> TFolderPickerDialog::ChosenFolder() const {
  const QModelIndexList chosen = tree_->selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) return std::nullopt;
  QString path = model_->filePath(chosen.first());
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
  return path;
}

std::optional<QString> BrowseForFolder(const QString& instruction) {
  if (TestAnswer()) return TestAnswer()();

  TFolderPickerDialog picker(instruction);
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

void SetFolderPickerAnswerForTesting(std::function<std::optional<QString>()> answer) {
  TestAnswer() = std::move(answer);
}

}  // namespace tamberlo
