#include "platform/gui/accessible_events.h"

#include <QAccessible>
#include <utility>

namespace tamberlo {

namespace {

std::function<void(QAccessibleEvent*)>& Observer() {
  static std::function<void(QAccessibleEvent*)> observer;
  return observer;
}

}  // namespace

bool AccessibilityListening() { return Observer() || QAccessible::isActive(); }

void SendAccessibleEvent(QAccessibleEvent& event) {
  if (Observer()) Observer()(&event);
  QAccessible::updateAccessibility(&event);
}

void SetAccessibleEventObserverForTesting(std::function<void(QAccessibleEvent*)> observer) {
  Observer() = std::move(observer);
}

}  // namespace tamberlo
