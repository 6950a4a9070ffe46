// The catalogue window's size, splitters and column widths, kept between
// runs where the desktop keeps a program's settings (QSettings: under
// ~/.config/tamberlo/). Only this window keeps any: the main window's
// layout is fixed.
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>

#include "catalog_window/catalog_form.h"

namespace tamberlo {
namespace {

constexpr char kGroup[] = "CatalogWindow";
/// No column is wider than this: a value past it is not one this window wrote.
constexpr int kWidestColumn = 4000;

QVariantList Widths(const QHeaderView& header) {
  QVariantList widths;
  for (int column = 0; column < header.count(); ++column) widths << header.sectionSize(column);
  return widths;
}

// The column that takes the rest of the width keeps doing so.
void RestoreWidths(QHeaderView& header, const QVariant& stored) {
  const QVariantList widths = stored.toList();
  for (int column = 0; column < header.count() && column < widths.size(); ++column) {
    const int width = widths[column].toInt();
    if (header.sectionResizeMode(column) == QHeaderView::Interactive && width > 0 && width <= kWidestColumn)
      header.resizeSection(column, width);
  }
}

}  // namespace

void TCatalogForm::RestoreSettings() {
  QSettings settings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo"));
  settings.beginGroup(QLatin1String(kGroup));
  const QSize size = settings.value(QStringLiteral("size")).toSize();
  if (size.isValid()) resize(size.expandedTo(minimumSizeHint()));
  splitMain->restoreState(settings.value(QStringLiteral("splitMain")).toByteArray());
  splitDiscs->restoreState(settings.value(QStringLiteral("splitDiscs")).toByteArray());
  RestoreWidths(*gridFound->horizontalHeader(), settings.value(QStringLiteral("resultColumns")));
  RestoreWidths(*treeDisc->header(), settings.value(QStringLiteral("treeColumns")));
}

void TCatalogForm::SaveSettings() const {
  QSettings settings(QStringLiteral("tamberlo"), QStringLiteral("tamberlo"));
  settings.beginGroup(QLatin1String(kGroup));
  settings.setValue(QStringLiteral("size"), size());
  settings.setValue(QStringLiteral("splitMain"), splitMain->saveState());
  settings.setValue(QStringLiteral("splitDiscs"), splitDiscs->saveState());
  settings.setValue(QStringLiteral("resultColumns"), Widths(*gridFound->horizontalHeader()));
  settings.setValue(QStringLiteral("treeColumns"), Widths(*treeDisc->header()));
}

}  // namespace tamberlo
