#include "platform/gui/page_control.h"

#include <QKeyEvent>
#include <QTabBar>

namespace tamberlo {

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {}

void TPageControl::SetTabVisible(int index, bool visible) {
  // Qt's own ways of moving between pages pass over disabled tabs but not
  // over hidden ones, so a hidden tab is disabled too. Only the tab: the
  // page's own enabled state is its owner's business.
  tabBar()->setTabEnabled(index, visible);
  setTabVisible(index, visible);
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
  const bool page_key = event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp;
  if (!page_key || (event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
    QTabWidget::keyPressEvent(event);
    return;
  }
  // Qt leaves these keys to the application; they stop at the first and the last page.
  const int step = event->key() == Qt::Key_PageDown ? 1 : -1;
  for (int page = currentIndex() + step; page >= 0 && page < count(); page += step) {
    if (tabBar()->isTabEnabled(page) && isTabVisible(page)) {
      setCurrentIndex(page);
      break;
    }
  }
  event->accept();
}

}  // namespace tamberlo
