// TStatusBar: one simple text across the whole width, no panels, no size grip.
#pragma once

#include <QString>
#include <QWidget>

namespace tamberlo {

class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent);
  QString SimpleText() const { return text_; }
  void SetSimpleText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace tamberlo
