#include "platform/gui/spin_edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include "platform/core/str_to_int.h"
#include "platform/gui/application.h"
#include "platform/gui/spin_edit_accessible.h"

namespace tamberlo {

namespace {

constexpr int kButtonWidth = 15;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

bool IsEnter(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool IsTypable(QChar c) {
  if (c.unicode() == '\r' || c.unicode() == '\n') return false;
  if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;  // Backspace, Ctrl+V and the like
  if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-'))
    return true;
  return QLocale().decimalPoint().contains(c);
}

// Whether the edit would take the key's text as typed characters. With Ctrl
// alone (Shift aside) a key is a shortcut of the edit (cut, paste, select
// all, undo) and types nothing; with Alt, AltGr or Meta it still types.
bool TypesText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty() || !text.front().isPrint()) return false;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  return modifiers != Qt::ControlModifier && modifiers != (Qt::ControlModifier | Qt::ShiftModifier);
}

bool IsTypable(const QKeyEvent* event) {
  if (IsEnter(event)) return false;
  if (!TypesText(event)) return true;
  // An Alt key that reaches the edit was no shortcut of the window (those
  // are taken before it); it types nothing here, not even a digit. AltGr
  // does not count as Alt: what it types is judged like any other character.
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier)) return false;
  const QString text = event->text();
  return std::all_of(text.begin(), text.end(), [](QChar c) { return IsTypable(c); });
}

// The edit part; it hands the keys and the focus changes that belong to the
// whole control back to it.
class SpinEditor : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(int)> on_step;
  std::function<void()> on_leave;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (on_step && plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
      on_step(event->key() == Qt::Key_Up ? 1 : -1);
      event->accept();
      return;
    }
    if (!IsTypable(event)) {
      Application()->Beep();
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Switching to another window, opening a pop-up such as the edit's own
    // context menu, or entering the menu bar is no leaving: the focus comes
    // back to the same place.
    const Qt::FocusReason reason = event->reason();
    if (on_leave && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
      on_leave();
  }
};

QToolButton* MakeArrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAccessibleName(name);
  button->setAutoRepeat(true);
  button->setAutoRepeatDelay(kRepeatDelayMs);
  button->setAutoRepeatInterval(kRepeatIntervalMs);
  return button;
}

}  // namespace

TSpinEdit::TSpinEdit(int min_value, int max_value, int value, QWidget* parent)
    : QWidget(parent), min_(min_value), max_(max_value) {
  InstallSpinEditAccessible();
  auto* editor = new SpinEditor(QString::number(value), this);
  editor->on_step = [this](int delta) { Step(delta); };
  editor->on_leave = [this] { Leave(); };
  edit_ = editor;
  up_ = MakeArrowButton(Qt::UpArrow, QStringLiteral("Увеличить"), this);
  down_ = MakeArrowButton(Qt::DownArrow, QStringLiteral("Уменьшить"), this);

  // The buttons never take the focus; pressing one brings it into the edit
  // part, and each click (and each auto-repeat) is one step.
  for (QToolButton* button : {up_, down_})
    connect(button, &QToolButton::pressed, edit_, [this] { edit_->setFocus(Qt::OtherFocusReason); });
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });

  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(edit_);
  resize(41, 22);
}

TSpinEdit::~TSpinEdit() {
  // The edit part outlives this object by a moment and may lose the focus then.
  auto* editor = static_cast<SpinEditor*>(edit_);
  editor->on_step = nullptr;
  editor->on_leave = nullptr;
}

QString TSpinEdit::Text() const { return edit_->text(); }

void TSpinEdit::SetText(const QString& text) { edit_->setText(text); }

std::int32_t TSpinEdit::Value() const { return TryStrToInt(Text().toStdString()).value_or(min_); }

QSize TSpinEdit::sizeHint() const { return QSize(41, 22); }

bool TSpinEdit::event(QEvent* event) {
  // The hint names the edit part for assistive technology.
  if (event->type() == QEvent::ToolTipChange) edit_->setAccessibleName(toolTip());
  return QWidget::event(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int button_width = std::min(kButtonWidth, width() / 2);
  const int upper_height = height() / 2;
  edit_->setGeometry(0, 0, width() - button_width, height());
  up_->setGeometry(width() - button_width, 0, button_width, upper_height);
  down_->setGeometry(width() - button_width, upper_height, button_width, height() - upper_height);
}

void TSpinEdit::Step(int delta) {
  // In 64 bits: a typed 2147483647 plus one is still just above the maximum.
  const std::int64_t stepped = std::int64_t{Value()} + delta;
  SetText(QString::number(std::clamp<std::int64_t>(stepped, min_, max_)));
}

void TSpinEdit::Leave() {
  RunHandlerInsideQt([this] {
    QPointer<TSpinEdit> alive(this);
    const std::function<void()> handler = OnExit;
    if (handler) handler();
    if (alive) CorrectToBounds();
  });
}

void TSpinEdit::CorrectToBounds() {
  // A text that is no number reads as the minimum and so is never corrected.
  const std::optional<std::int32_t> number = TryStrToInt(Text().toStdString());
  if (!number) return;
  if (*number < min_)
    SetText(QString::number(min_));
  else if (*number > max_)
    SetText(QString::number(max_));
}

}  // namespace tamberlo
