#include "ui/main_form_layout.h"

#include <QFontDatabase>
#include <QString>
#include <QWidget>

namespace tamberlo::main_form_layout {

QFont WindowFont() {
  const QString designed = QStringLiteral("MS Sans Serif");
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  for (const QString& family : {designed, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}) {
    if (QFontDatabase::hasFamily(family)) {
      font = QFont(family);
      break;
    }
  }
  font.setPointSize(8);
  return font;
}

void Place(QWidget* widget, const Control& control) {
  widget->setObjectName(QString::fromUtf8(control.name));
  if (!control.place.isNull()) widget->setGeometry(control.place);
  if (*control.hint) widget->setToolTip(QString::fromUtf8(control.hint));
  if (*control.accessible_name)
    widget->setAccessibleName(QString::fromUtf8(control.accessible_name));
}

}  // namespace tamberlo::main_form_layout
