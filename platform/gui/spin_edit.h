// TSpinEdit: a one-line edit with up and down arrow buttons at its right end.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QToolButton;

namespace tamberlo {

/// Typing takes digits, "+", "-", the locale's decimal separator and control
/// keys; any other character, Enter included, is refused with a beep. Pasted
/// text is taken as it is. The arrow buttons and the Up and Down keys step
/// the value by one within MinValue..MaxValue.
class TSpinEdit : public QWidget {
  Q_OBJECT
 public:
  TSpinEdit(int min_value, int max_value, int value, QWidget* parent);
  ~TSpinEdit() override;

  QString Text() const;
  void SetText(const QString& text);
  /// The text by the string-to-integer rule; anything that is no 32-bit number reads as MinValue.
  std::int32_t Value() const;
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  QLineEdit* Editor() const { return edit_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

  /// Runs when the focus leaves the control for another control of the window,
  /// before the text is corrected to the nearer bound.
  std::function<void()> OnExit;

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step(int delta);
  void Leave();
  void CorrectToBounds();

  int min_, max_;
  QLineEdit* edit_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
};

}  // namespace tamberlo
