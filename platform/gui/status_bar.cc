#include "platform/gui/status_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPainter>
#include <mutex>

namespace tamberlo {

namespace {

const QString kUnnamed = QStringLiteral("Строка состояния");

// Assistive technology is told this widget is a status bar, not a plain pane.
QAccessibleInterface* StatusBarAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("tamberlo::TStatusBar") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
  return nullptr;
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
  static std::once_flag factory_installed;
  std::call_once(factory_installed, [] { QAccessible::installFactory(StatusBarAccessible); });

  // The status line keeps the system's status-bar font whatever font the
  // window gives its other controls.
  QFont font = QApplication::font("QStatusBar");
  font.setResolveMask(QFont::AllPropertiesResolved);
  setFont(font);
  setAccessibleName(kUnnamed);
}

void TStatusBar::SetSimpleText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text_.isEmpty() ? kUnnamed : text_);
  setAccessibleDescription(text_);
  update();
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  constexpr int kMargin = 2;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

}  // namespace tamberlo
