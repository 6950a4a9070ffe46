/*
 * Keeps a set of class names and one factory that consults it, so that top-level widgets of a
 * listed class get the window role.
 */
#include "platform/gui/window_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>
#include <mutex>

namespace tamberlo {

namespace {

// Filled and read on the GUI thread only, where accessibility runs.
QSet<QString>& WindowClasses() {
  static QSet<QString> names;
  return names;
}

QAccessibleInterface* WindowAccessible(const QString& key, QObject* object) {
  if (!object->isWidgetType() || !WindowClasses().contains(key)) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // The same class embedded in another widget is left to Qt's default interface.
  if (!widget->isWindow()) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void ReadAsWindow(const char* class_name) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(WindowAccessible); });
  // Qt caches interfaces, so list a class before its widgets are first queried.
  WindowClasses().insert(QString::fromLatin1(class_name));
}

}  // namespace tamberlo
