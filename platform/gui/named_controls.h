// Controls made from one row of a window's table of texts: the object name
// tests and the accessibility bus find them by, the caption, and the words a
// screen reader says where the caption does not name the control. A row
// holds name, text and accessible_name, and may hold a description.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "platform/gui/controls.h"

namespace tamberlo {

template <class Widget, class Control>
Widget* Named(Widget* widget, const Control& control) {
  widget->setObjectName(QString::fromLatin1(control.name));
  if (*control.accessible_name) widget->setAccessibleName(QString::fromUtf8(control.accessible_name));
  if constexpr (requires { control.description; }) {
    if (*control.description) widget->setAccessibleDescription(QString::fromUtf8(control.description));
  }
  return widget;
}

template <class Control>
TButton* NewButton(const Control& control, QWidget* parent) {
  return Named(new TButton(QString::fromUtf8(control.text), parent), control);
}

/// A caption whose access key moves to buddy.
template <class Control>
QLabel* NewLabel(const Control& control, QWidget* buddy, QWidget* parent) {
  auto* label = Named(new QLabel(QString::fromUtf8(control.text), parent), control);
  label->setBuddy(buddy);
  return label;
}

}  // namespace tamberlo
