// A raised panel that holds a row of buttons. A plain frame reads to a
// screen reader as a frame; this one reads as a tool bar, under its
// accessible name.
#pragma once

#include <QFrame>

namespace tamberlo {

class TToolPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TToolPanel(QWidget* parent = nullptr);
};

}  // namespace tamberlo
