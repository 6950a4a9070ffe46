// Controls with the class library's event rules, over Qt widgets.
// Every OnX handler runs through RunHandlerInsideQt. Handlers are assigned
// after the start values are set, so creating a window runs none of them.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>

namespace tamberlo {

using TNotifyEvent = std::function<void()>;

/// Setting Checked to a new value, by the user or from code, runs OnClick at
/// once, nested in the call that set it; the same value runs nothing.
class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  TCheckBox(const QString& caption, QWidget* parent);
  bool Checked() const { return isChecked(); }
  /// An error escaping the OnClick this runs passes on to the caller.
  void SetChecked(bool checked);
  TNotifyEvent OnClick;
};

/// Becoming chosen (click, or the keyboard moving onto it) unchecks the
/// sibling without running the sibling's handler, then runs OnClick. A click
/// on the chosen button runs nothing. Only the chosen button is a tab stop.
class TRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  TRadioButton(const QString& caption, QWidget* parent);
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked);
  TNotifyEvent OnClick;
};

/// A push button; OnClick runs on a click, Space or Enter while focused.
class TButton : public QPushButton {
  Q_OBJECT
 public:
  TButton(const QString& caption, QWidget* parent);
  TNotifyEvent OnClick;

  /// Makes this its window's default button, drawn as such: plain Enter in
  /// another control of the window clicks it while it could take the focus
  /// (it and its containers enabled and shown). Buttons, and controls marked
  /// with SetOwnUseOfEnter, keep Enter for themselves.
  void SetDefault(bool is_default);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Marks control, and every control inside it, as having a use of its own
/// for Enter, which a default button then leaves to it.
void SetOwnUseOfEnter(QWidget* control);

/// A menu item: choosing it runs OnClick.
class TMenuItem : public QAction {
  Q_OBJECT
 public:
  TMenuItem(const QString& caption, QObject* parent);
  TNotifyEvent OnClick;
};

/// A picture button: a 16 x 16 bitmap whose bottom-left pixel's colour is
/// transparent, greyed when disabled. Its hint is also its accessible name.
class TBitBtn : public QPushButton {
  Q_OBJECT
 public:
  TBitBtn(const QImage& bitmap, const QString& hint, QWidget* parent);
  TNotifyEvent OnClick;

  /// The bitmap with its bottom-left pixel's colour masked out, and its
  /// greyed form for the disabled state.
  static QIcon PictureIcon(const QImage& bitmap);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

/// A one-line edit.
class TEdit : public QLineEdit {
  Q_OBJECT
 public:
  TEdit(const QString& text, QWidget* parent);
};

/// Gives the focus to a control, or raises "Cannot focus a disabled or
/// invisible window" when it or a container is disabled or hidden.
void SetFocusTo(QWidget* control);

}  // namespace tamberlo
