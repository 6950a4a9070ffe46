// The catalogue window on its own, as the desktop entry's action starts it:
// "tamberlo --catalog".
#pragma once

#include <QStringList>

namespace tamberlo {

/// Whether arguments, as Qt left them, ask for the catalogue window alone.
bool CatalogWindowAsked(const QStringList& arguments);

/// Shows the catalogue window on the default catalogue and runs the event
/// loop until it closes.
int RunCatalogWindow();

}  // namespace tamberlo
