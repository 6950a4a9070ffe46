// How our own controls tell assistive technology of a change: through Qt's
// bridge to the platform (AT-SPI on Linux), and to a test's observer where
// there is no bridge (the offscreen platform has none).
#pragma once

#include <functional>

#include "platform/core/scoped_hook.h"

class QAccessibleEvent;

namespace tamberlo {

/// Whether anyone listens: an active bridge, or a test's observer. Changes
/// that cost work to describe are described only then.
bool AccessibilityListening();

/// Sends the event to the bridge and to the test's observer, if any.
void SendAccessibleEvent(QAccessibleEvent& event);

using AccessibleEventObserver = std::function<void(QAccessibleEvent*)>;

/// While it lives, every event sent is also handed to the observer (tests,
/// the pane's benchmark); then the observer before it comes back.
class ScopedAccessibleEventObserver : ScopedHook<AccessibleEventObserver> {
 public:
  explicit ScopedAccessibleEventObserver(AccessibleEventObserver observer);
};

}  // namespace tamberlo
