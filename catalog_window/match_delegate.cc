/*
 * Paints a cell in three pieces, the middle one bold, when the model gives a match span for it,
 * and leaves other cells to the base class. The style first draws the item with its text emptied,
 * then the pieces are laid over it from left to right.
 */
#include "catalog_window/match_delegate.h"

#include <QApplication>
#include <QPainter>

#include "catalog_window/found_model.h"

namespace tamberlo {

void TMatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant match = index.data(TFoundModel::kMatchRole);
  if (!match.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString text = item.text;
  const QPoint span = match.toPoint();
  QFont bold = item.font;
  bold.setBold(true);
  // With "Photo.JPG" and the span (6, 3) the parts are "Photo.", "JPG" and "". The "/" the model
  // adds to a folder's name comes after the name, so it shifts no span.
  const QString parts[] = {text.left(span.x()), text.mid(span.x(), span.y()), text.mid(span.x() + span.y())};
  const QFontMetrics plain_metrics(item.font), bold_metrics(bold);
  const int width = plain_metrics.horizontalAdvance(parts[0]) + bold_metrics.horizontalAdvance(parts[1]) +
                    plain_metrics.horizontalAdvance(parts[2]);
  QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget).adjusted(3, 0, -3, 0);
  // Too long for its cell, it is cut as any other cell is, unmarked.
  if (width > room.width()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  item.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
  painter->save();
  const bool selected = item.state & QStyle::State_Selected;
  painter->setPen(item.palette.color(item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                     selected ? QPalette::HighlightedText : QPalette::Text));
  int x = room.left();
  for (int part = 0; part < 3; ++part) {
    painter->setFont(part == 1 ? bold : item.font);
    // QRect::right() is left + width - 1, hence the + 1 to reach the room's last pixel.
    const QRect at(x, room.top(), room.right() - x + 1, room.height());
    painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[part]);
    x += (part == 1 ? bold_metrics : plain_metrics).horizontalAdvance(parts[part]);
  }
  painter->restore();
}

}  // namespace tamberlo
