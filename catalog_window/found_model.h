// TFoundModel: the search's matches as the results table shows them, one
// row a match, sortable by any column; a screen reader reads each row whole
// (disc, path, size, date) through its first cell's accessible text.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "catalog_window/catalog_search.h"

namespace tamberlo {

class TFoundModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kDisc, kFolder, kName, kSize, kModified, kColumns };
  /// The part of a name the search matched: a QPoint of its start and
  /// length in the name's text; nothing where it matched elsewhere.
  static constexpr int kMatchRole = Qt::UserRole + 1;

  explicit TFoundModel(QObject* parent = nullptr);

  /// Shows rows in the current sort order.
  void SetRows(std::vector<FoundRow> rows);
  const std::vector<FoundRow>& Rows() const { return rows_; }
  /// The text the rows' names are to show as matched, in any letter case.
  void SetMatched(const QString& text) { matched_ = text; }
  /// Sorted by a column, not in the order the search found them.
  bool Sorted() const { return sort_column_ >= 0; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  /// What a screen reader says for row: "диск, путь, размер, дата".
  QString RowText(int row) const;

 private:
  void SortRows();

  std::vector<FoundRow> rows_;
  QString matched_;
  int sort_column_ = -1;  ///< -1: the order the search found them in
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace tamberlo
