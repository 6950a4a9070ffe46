// TMatchDelegate: a results cell whose matched part (TFoundModel::kMatchRole)
// is drawn bold. Only the drawing changes: the cell's text, which a screen
// reader reads, stays the one plain name.
#pragma once

#include <QStyledItemDelegate>

namespace tamberlo {

class TMatchDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tamberlo
