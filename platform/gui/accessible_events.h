// How our own controls tell assistive technology of a change: through Qt's
// bridge to the platform (AT-SPI on Linux), and to a test's observer where
// there is no bridge (the offscreen platform has none).
#pragma once

#include <functional>

class QAccessibleEvent;

namespace tamberlo {

/// Whether anyone listens: an active bridge, or a test's observer. Changes
/// that cost work to describe are described only then.
bool AccessibilityListening();

/// Sends the event to the bridge and to the test's observer, if any.
void SendAccessibleEvent(QAccessibleEvent& event);

void SetAccessibleEventObserverForTesting(std::function<void(QAccessibleEvent*)> observer);

}  // namespace tamberlo
