/*
 * Applies one definition to an existing widget; caption and picture stay with the caller, and an
 * empty rectangle, hint or accessible name changes nothing.
 */
#include "ui/main_form_layout.h"

#include <QString>
#include <QWidget>

namespace tamberlo::main_form_layout {

void Place(QWidget* widget, const Control& control) {
  widget->setObjectName(QString::fromUtf8(control.name));
  if (!control.place.isNull()) widget->setGeometry(control.place);
  if (*control.hint) widget->setToolTip(QString::fromUtf8(control.hint));
  if (*control.accessible_name)
    widget->setAccessibleName(QString::fromUtf8(control.accessible_name));
}

}  // namespace tamberlo::main_form_layout
