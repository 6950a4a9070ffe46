/*
 * One process-wide observer slot decides, together with Qt's active state, whether changes count
 * as heard.
 */
#include "platform/gui/accessible_events.h"

#include <QAccessible>
#include <utility>

namespace tamberlo {

namespace {

// Built on first use, so static initialisation order cannot matter.
AccessibleEventObserver& Observer() {
  static AccessibleEventObserver observer;
  return observer;
}

}  // namespace

bool AccessibilityListening() { return Observer() || QAccessible::isActive(); }

void SendAccessibleEvent(QAccessibleEvent& event) {
  // An empty std::function would throw if called, hence the test.
  if (Observer()) Observer()(&event);
  QAccessible::updateAccessibility(&event);
}

ScopedAccessibleEventObserver::ScopedAccessibleEventObserver(AccessibleEventObserver observer)
    : ScopedHook(Observer(), std::move(observer)) {}

}  // namespace tamberlo
