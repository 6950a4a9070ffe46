/*
 * Presents a TSpinEdit to assistive technology as a spin box with a single child, the edit part. A
 * factory registered with Qt makes the accessible object when the widget is first asked for one.
 * The object keeps no copy of the number or the text: value requests are answered by the spin
 * edit, text requests go on to the inner line edit's own accessible interface, and the two named
 * actions click the arrow buttons. In the other direction, a change of the edit's text sends a
 * value-change event.
 */
#include "platform/gui/spin_edit_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <mutex>

#include "platform/gui/accessible_events.h"
#include "platform/gui/spin_edit.h"

namespace tamberlo {

namespace {

class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit SpinEditAccessible(TSpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {
    // Typing, stepping and SetText all end in the edit's text, so this one signal covers them. The
    // lambda holds the spin edit and not this object, and the spin edit is the context, so the
    // connection does not depend on how long Qt keeps the interface.
    QObject::connect(spin->Editor(), &QLineEdit::textChanged, spin, [spin] {
      QAccessibleValueChangeEvent event(spin, spin->Value());
      SendAccessibleEvent(event);
    });
  }

  // Each base has its own address inside the object, so the cast must name the exact base before
  // the pointer becomes void*. The action interface comes from QAccessibleWidget through the
  // default branch, which is how actionNames() and doAction() are reached.
  void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
      case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
      default: return QAccessibleWidget::interface_cast(type);
    }
  }

  QString text(QAccessible::Text t) const override {
    // A name set on the control itself wins. Otherwise the nearest group box up the parent chain
    // gives its title, and with no group box the base class decides.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      // The control has no caption of its own: the group around it names it.
      for (QWidget* w = widget()->parentWidget(); w; w = w->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    }
    // The raw text, whereas currentValue() gives the number: a pasted "abc" in a 1..99 control
    // reads here as "abc" and there as 1.
    if (t == QAccessible::Value) return Spin().Text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.focused = Spin().Editor()->hasFocus();
    return s;
  }

  // The edit part is the one child: it takes the focus and the typing. The
  // arrow buttons are the actions below.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? EditInterface() : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Qt caches one interface per object, so comparing addresses is enough. The null test keeps a
    // null argument from matching a null edit interface as child 0.
    return child && child == EditInterface() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* edit = EditInterface();
    // Both the point and rect() are in screen coordinates. A point over an arrow button gives
    // null, because the buttons are not children.
    return edit && edit->rect().contains(x, y) ? edit : nullptr;
  }

  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
  }
  void doAction(const QString& name) override {
    // click() emits pressed as well as clicked, so the action also brings the focus into the edit,
    // just as the mouse does.
    if (name == increaseAction()) Spin().UpButton()->click();
    else if (name == decreaseAction()) Spin().DownButton()->click();
    else QAccessibleWidget::doAction(name);
  }

  // QAccessibleValueInterface.
  QVariant currentValue() const override { return Spin().Value(); }
  void setCurrentValue(const QVariant& value) override {
    // As a step does: the number clamped to the bounds, written as plain decimal.
    const qlonglong wanted = value.toLongLong();
    // Clamping in 64 bits keeps a large request from wrapping first: with bounds 1..99, 5000000000
    // becomes 99. A value that does not convert arrives as 0 and becomes 1.
    Spin().SetText(QString::number(std::clamp<qlonglong>(wanted, Spin().MinValue(), Spin().MaxValue())));
  }
  QVariant maximumValue() const override { return Spin().MaxValue(); }
  QVariant minimumValue() const override { return Spin().MinValue(); }
  // Must agree with the step of one that the arrow buttons take.
  QVariant minimumStepSize() const override { return 1; }

  // QAccessibleTextInterface and QAccessibleEditableTextInterface: the edit part's.
  void selection(int index, int* start, int* end) const override { Text()->selection(index, start, end); }
  int selectionCount() const override { return Text()->selectionCount(); }
  void addSelection(int start, int end) override { Text()->addSelection(start, end); }
  void removeSelection(int index) override { Text()->removeSelection(index); }
  void setSelection(int index, int start, int end) override { Text()->setSelection(index, start, end); }
  int cursorPosition() const override { return Text()->cursorPosition(); }
  void setCursorPosition(int position) override { Text()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Text()->text(start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Text()->textBeforeOffset(offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Text()->textAfterOffset(offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Text()->textAtOffset(offset, type, start, end);
  }
  int characterCount() const override { return Text()->characterCount(); }
  QRect characterRect(int offset) const override { return Text()->characterRect(offset); }
  int offsetAtPoint(const QPoint& point) const override { return Text()->offsetAtPoint(point); }
  void scrollToSubstring(int start, int end) override { Text()->scrollToSubstring(start, end); }
  QString attributes(int offset, int* start, int* end) const override {
    return Text()->attributes(offset, start, end);
  }
  // These edits pass by both the key filter and the clamping of setCurrentValue(): inserting "0"
  // at offset 2 of "99" leaves "990" until the focus leaves and CorrectToBounds() runs.
  void deleteText(int start, int end) override { EditableText()->deleteText(start, end); }
  void insertText(int offset, const QString& text) override { EditableText()->insertText(offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    EditableText()->replaceText(start, end, text);
  }

 private:
  TSpinEdit& Spin() const { return *static_cast<TSpinEdit*>(widget()); }
  // The inner edit class declares no meta-object of its own, so Qt takes it for a QLineEdit and
  // supplies its standard interface, which offers both text interfaces used below.
  QAccessibleInterface* EditInterface() const { return QAccessible::queryAccessibleInterface(Spin().Editor()); }
  QAccessibleTextInterface* Text() const { return EditInterface()->textInterface(); }
  QAccessibleEditableTextInterface* EditableText() const { return EditInterface()->editableTextInterface(); }
};

// Qt tries the class names up the inheritance chain, so a subclass without an interface of its own
// gets here too. Null lets Qt go on looking.
QAccessibleInterface* SpinEditAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TSpinEdit::staticMetaObject.className()) && object->isWidgetType())
    return new SpinEditAccessible(static_cast<TSpinEdit*>(object));
  return nullptr;
}

}  // namespace

// The TSpinEdit constructor calls this first, so the factory is in place before anyone can ask for
// the widget's interface.
void InstallSpinEditAccessible() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(SpinEditAccessibleFactory); });
}

}  // namespace tamberlo
