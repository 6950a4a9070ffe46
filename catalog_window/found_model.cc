/*
 * Keeps the search's matches in a vector and works out each cell's text, tooltip, match span and
 * spoken description when a view asks through data. The vector itself is put in order, so a model
 * row is simply a position in rows_. SetRows and sort both reorder it through SortRows inside a
 * model reset, since indexes a view holds would otherwise come to mean other rows. The chosen
 * column and direction are remembered, so rows set later arrive sorted the same way.
 */
#include "catalog_window/found_model.h"

#include <QPoint>
#include <algorithm>
#include <tuple>

#include "catalog/entry_query.h"
#include "catalog_window/catalog_text.h"

namespace tamberlo {
namespace {

// In the order of TFoundModel::Column, because headerData picks a header by its column number.
constexpr const char* kHeaders[] = {"Диск", "Папка", "Имя", "Размер", "Изменён"};

QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

QString SizeCell(const FoundRow& row) {
  // Blank for a folder and for a negative size; a file of 0 bytes still shows its size.
  return row.is_folder || row.size < 0 ? QString() : SizeText(row.size);
}

bool Less(const FoundRow& a, const FoundRow& b, int column) {
  switch (column) {
    case TFoundModel::kDisc:
      // Discs of the same name are told apart by disc, so their rows do not mix.
      return std::tie(a.disc_name, a.disc) < std::tie(b.disc_name, b.disc);
    case TFoundModel::kFolder:
      return PathLess(a.folder, b.folder);
    case TFoundModel::kName:
      return a.name < b.name;
    case TFoundModel::kSize:
      // The stored sizes are compared, so a negative one sorts below 0 although its cell is blank.
      return a.size < b.size;
    default:
      return a.mtime < b.mtime;
  }
}

}  // namespace

TFoundModel::TFoundModel(QObject* parent) : QAbstractTableModel(parent) {}

void TFoundModel::SetRows(std::vector<FoundRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  SortRows();
  endResetModel();
}

int TFoundModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFoundModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TFoundModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FoundRow& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kDisc: return Text(row.disc_name);
      case kFolder: return Text(row.folder);
      case kName: return Text(row.name) + (row.is_folder ? QStringLiteral("/") : QString());
      case kSize: return SizeCell(row);
      default: return DateText(row.mtime);
    }
  }
  if (role == Qt::ToolTipRole) {
    // Cut to one line in the table, each is whole in its tooltip.
    switch (index.column()) {
      case kDisc: return Text(row.disc_name);
      case kFolder: return Text(row.folder);
      case kName: return Text(row.folder + row.name) + (row.is_folder ? QStringLiteral("/") : QString());
      case kSize: return !row.is_folder && row.size >= 0 ? QVariant(ExactSizeText(row.size)) : QVariant();
      default: return {};
    }
  }
  if (role == kMatchRole && index.column() == kName && !matched_.isEmpty()) {
    // For the name "Photo.JPG" and the text "jpg" this gives QPoint(6, 3). Both numbers count
    // QString's UTF-16 units, not the bytes of row.name, so the delegate can cut the displayed
    // text with them.
    const qsizetype at = Text(row.name).indexOf(matched_, 0, Qt::CaseInsensitive);
    if (at >= 0) return QPoint(int(at), int(matched_.size()));
  }
  // Each cell reads its own text as its name and the whole row as its
  // description, so a screen reader moving along a row never loses it.
  if (role == Qt::AccessibleDescriptionRole) return RowText(index.row());
  if (role == Qt::TextAlignmentRole && index.column() == kSize)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// The index must lie within rows_; data checks that before it calls.
QString TFoundModel::RowText(int index) const {
  const FoundRow& row = rows_[static_cast<std::size_t>(index)];
  QStringList parts{Text(row.disc_name), Text(row.folder + row.name) + (row.is_folder ? "/" : "")};
  if (!row.is_folder && row.size >= 0) parts << SizeText(row.size);
  parts << DateText(row.mtime);
  return parts.join(QStringLiteral(", "));
}

QVariant TFoundModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
    return {};
  return QString::fromUtf8(kHeaders[section]);
}

void TFoundModel::sort(int column, Qt::SortOrder order) {
  sort_column_ = column;
  sort_order_ = order;
  beginResetModel();
  SortRows();
  endResetModel();
}

void TFoundModel::SortRows() {
  if (sort_column_ < 0 || sort_column_ >= kColumns) return;
  // Descending order swaps the arguments instead of negating Less: equal rows must compare false
  // both ways, or the ordering stable_sort relies on is broken.
  const int column = sort_column_;
  // Stable: rows equal in the column keep the search's disc and path order.
  if (sort_order_ == Qt::AscendingOrder)
    std::stable_sort(rows_.begin(), rows_.end(),
                     [column](const FoundRow& a, const FoundRow& b) { return Less(a, b, column); });
  else
    std::stable_sort(rows_.begin(), rows_.end(),
                     [column](const FoundRow& a, const FoundRow& b) { return Less(b, a, column); });
}

}  // namespace tamberlo
