/*
 * Shows one line of text and lets a screen reader follow it. SetSimpleText() stores the text,
 * schedules a repaint and sends a text-update event; the accessible object keeps no copy and asks
 * the widget for the text at each request. Character positions are not taken from the painting but
 * computed again from the same margin, font and alignment, so paintEvent(), characterRect() and
 * offsetAtPoint() have to change together.
 */
#include "platform/gui/status_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <mutex>

#include "platform/gui/accessible_events.h"

namespace tamberlo {

namespace {

constexpr int kMargin = 2;

// A status bar with a name of its own and its text as text and value, so a
// screen reader can tell the control from what it shows and read the text
// out when it changes.
class StatusBarAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusBarAccessible(TStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Shown();
    return QAccessibleWidget::text(t);
  }

  // The text has no caret and no selection, so the setters do nothing, but the out parameters are
  // still filled with an empty range.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString shown = Shown();
    // A negative or too large end means the end of the text. For "Ready", (1, -1) gives "eady",
    // (-3, 2) gives "Re" and (4, 2) gives an empty string.
    if (end < 0 || end > shown.size()) end = static_cast<int>(shown.size());
    start = std::max(start, 0);
    return start < end ? shown.mid(start, end - start) : QString();
  }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QRect characterRect(int offset) const override {
    const QString shown = Shown();
    if (offset < 0 || offset >= shown.size()) return QRect();
    const QFontMetrics metrics = widget()->fontMetrics();
    // The width of the text before the character, measured as one piece, is its left edge. The top
    // repeats the painter's vertical centring: a 14-pixel font in a 20-pixel bar starts at 3.
    const int x = kMargin + metrics.horizontalAdvance(shown.left(offset));
    const int top = (widget()->height() - metrics.height()) / 2;
    const QRect local(x, top, metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QString shown = Shown();
    const QPoint local = widget()->mapFromGlobal(point);
    if (!widget()->rect().contains(local)) return -1;
    const QFontMetrics metrics = widget()->fontMetrics();
    // Takes the first character whose right edge lies beyond the point. With characters 6 pixels
    // wide the edges are at 8, 14 and so on, so x = 10 gives offset 1. The left margin counts as
    // the first character; past the last one the answer is -1.
    for (int offset = 0; offset < shown.size(); ++offset)
      if (kMargin + metrics.horizontalAdvance(shown.left(offset + 1)) > local.x()) return offset;
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    // No attributes: the whole text is reported as a single run.
    return QString();
  }

 private:
  QString Shown() const { return static_cast<const TStatusBar*>(widget())->SimpleText(); }
};

QAccessibleInterface* StatusBarAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TStatusBar::staticMetaObject.className()) && object->isWidgetType())
    return new StatusBarAccessible(static_cast<TStatusBar*>(object));
  return nullptr;
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
  static std::once_flag factory_installed;
  std::call_once(factory_installed, [] { QAccessible::installFactory(StatusBarAccessibleFactory); });

  // The status line keeps the system's status-bar font whatever font the
  // window gives its other controls.
  QFont font = QApplication::font("QStatusBar");
  // Marks each font property as set here; an unmarked one would be inherited from the parent's
  // font.
  font.setResolveMask(QFont::AllPropertiesResolved);
  setFont(font);
  setAccessibleName(QStringLiteral("Строка состояния"));
}

void TStatusBar::SetSimpleText(const QString& text) {
  // An unchanged text sends no event, so a caller may set it repeatedly without having it read out
  // again.
  if (text == text_) return;
  const QString old = text_;
  text_ = text;
  update();
  // Sent after text_ has changed, so a reader that asks back gets the new text. The whole text
  // counts as replaced, hence position 0.
  QAccessibleTextUpdateEvent event(this, 0, old, text_);
  SendAccessibleEvent(event);
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // Left alignment with this inset starts the text at x = kMargin, which the accessible geometry
  // relies on.
  painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

}  // namespace tamberlo
