#include "platform/gui/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include "platform/core/exceptions.h"
#include "platform/gui/application.h"

namespace tamberlo {

namespace {

// The handler is copied first: it may assign a new OnClick while it runs.
void Fire(const TNotifyEvent& on_click) {
  const TNotifyEvent handler = on_click;
  RunHandlerInsideQt(handler);
}

constexpr char kOwnUseOfEnter[] = "tamberloOwnUseOfEnter";

bool IsPlainEnter(const QKeyEvent& key) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  return enter && !(key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool HasOwnUseOfEnter(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget())
    if (widget->property(kOwnUseOfEnter).toBool()) return true;
  return false;
}

// A focused button takes Enter as a click of its own; Qt leaves that to
// buttons in dialogs only.
bool ClickOnEnter(QPushButton* button, QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  button->click();
  event->accept();
  return true;
}

}  // namespace

TCheckBox::TCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  connect(this, &QAbstractButton::toggled, this, [this] { Fire(OnClick); });
}

void TCheckBox::SetChecked(bool checked) {
  setChecked(checked);
  RethrowHeldError();
}

TRadioButton::TRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    // Tab reaches only the chosen button of a group; the arrow keys move
    // between the buttons and choose the one they land on.
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    if (checked) Fire(OnClick);
  });
}

void TRadioButton::SetChecked(bool checked) {
  setChecked(checked);
  RethrowHeldError();
}

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAutoDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
}

void TButton::keyPressEvent(QKeyEvent* event) {
  if (!ClickOnEnter(this, event)) QPushButton::keyPressEvent(event);
}

void TButton::SetDefault(bool is_default) {
  setDefault(is_default);
  if (is_default)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool TButton::eventFilter(QObject* watched, QEvent* event) {
  // A key event travels up the parents of the focused control when ignored;
  // only its first delivery counts here.
  if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
    return QPushButton::eventFilter(watched, event);
  auto* focused = static_cast<QWidget*>(watched);
  if (focused->window() != window() || !IsPlainEnter(*static_cast<QKeyEvent*>(event)))
    return false;
  const bool own_use = HasOwnUseOfEnter(focused) || qobject_cast<QPushButton*>(focused) ||
                       qobject_cast<QToolButton*>(focused);
  if (own_use || !isEnabled() || !isVisible()) return false;
  Fire(OnClick);
  return true;
}

void SetOwnUseOfEnter(QWidget* control) { control->setProperty(kOwnUseOfEnter, true); }

TMenuItem::TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
  connect(this, &QAction::triggered, this, [this] { Fire(OnClick); });
}

TBitBtn::TBitBtn(const QImage& bitmap, const QString& hint, QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setToolTip(hint);
  setAccessibleName(hint);
  resize(25, 25);
  setIconSize(QSize(16, 16));
  setIcon(PictureIcon(bitmap));
  connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
}

QIcon TBitBtn::PictureIcon(const QImage& bitmap) {
  if (bitmap.isNull()) return QIcon();
  const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
  QPixmap picture = QPixmap::fromImage(bitmap);
  picture.setMask(picture.createMaskFromColor(QColor(transparent), Qt::MaskInColor));

  QIcon icon;
  icon.addPixmap(picture, QIcon::Normal);
  QStyleOption option;
  option.palette = QApplication::palette();
  icon.addPixmap(QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option),
                 QIcon::Disabled);
  return icon;
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
  if (!ClickOnEnter(this, event)) QPushButton::keyPressEvent(event);
}

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void SetFocusTo(QWidget* control) {
  // isEnabled() and isVisible() already take every container into account,
  // a page the tab widget does not show included.
  if (!control->isEnabled() || !control->isVisible())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  control->setFocus(Qt::OtherFocusReason);
  RethrowHeldError();
}

}  // namespace tamberlo
