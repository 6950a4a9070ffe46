// The cover window on its own, as the desktop menu's second entry starts
// it: "tamberlo --cover [LISTING]".
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tamberlo {

/// The listing to open (empty for none) when arguments, as Qt left them,
/// ask for the cover window alone; nothing otherwise.
std::optional<QString> CoverWindowAsked(const QStringList& arguments);

/// Shows the cover window, over the listing at path when one is given, and
/// runs the event loop until the window closes. An unreadable listing is
/// reported and the window opens empty.
int RunCoverWindow(const QString& path);

}  // namespace tamberlo
