/*
 * Sets up a raised frame and, with the first panel made, registers the factory that gives it the
 * tool bar role.
 */
#include "platform/gui/tool_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

namespace tamberlo {

namespace {

QAccessibleInterface* ToolPanelAccessible(const QString& key, QObject* object) {
  // The name is spelled out, namespace included, so renaming the class means changing it here too.
  if (key != QLatin1String("tamberlo::TToolPanel") || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ToolBar);
}

}  // namespace

TToolPanel::TToolPanel(QWidget* parent) : QFrame(parent) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(ToolPanelAccessible); });
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

}  // namespace tamberlo
