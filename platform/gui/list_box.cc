#include "platform/gui/list_box.h"

#include <QByteArray>
#include <QItemSelectionModel>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace tamberlo {

namespace {

// The item's own bytes; the shown text is only their UTF-8 reading.
constexpr int kBytesRole = Qt::UserRole;

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
}

int TListBox::Count() const { return count(); }

std::string TListBox::Item(int index) const {
  if (index < 0 || index >= count()) throw ERangeError();
  return item(index)->data(kBytesRole).toByteArray().toStdString();
}

void TListBox::Add(const std::string& item) {
  auto* entry = new QListWidgetItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
  entry->setData(kBytesRole, QByteArray(item.data(), static_cast<qsizetype>(item.size())));
  addItem(entry);
}

void TListBox::Delete(int index) {
  if (index < 0 || index >= count()) return;
  const bool was_selected = ItemIndex() == index;
  delete takeItem(index);
  // Qt moves the current row onto a neighbour; that neighbour must not end up
  // as the selection, and a later Space must not select it either.
  if (was_selected) {
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
  }
}

void TListBox::Clear() { clear(); }

std::string TListBox::Text() const {
  std::vector<std::string> items;
  items.reserve(count());
  for (int i = 0; i < count(); ++i) items.push_back(Item(i));
  return ListText(items);
}

int TListBox::ItemIndex() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void TListBox::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    return;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

}  // namespace tamberlo
