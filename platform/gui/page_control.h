// TPageControl: pages with a tab each, over QTabWidget.
#pragma once

#include <QTabWidget>

class QKeyEvent;

namespace tamberlo {

/// Ctrl+Tab and Ctrl+Shift+Tab anywhere in the control, Ctrl+PgDown and
/// Ctrl+PgUp as well, move to the next or previous page. A hidden tab cannot
/// be reached: no key, no wheel turn and no click makes its page current.
class TPageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TPageControl(QWidget* parent);
  /// Hides or shows the tab of the page at index; the current page stays.
  void SetTabVisible(int index, bool visible);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tamberlo
