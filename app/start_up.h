// Start-up and closing: the application's title, version and icon, and its
// two windows, the main window first, the About window second and hidden.
#pragma once

namespace tamberlo {

class TApplication;

/// Title "Tamberlo", version, and the icon the taskbar and both windows show.
void SetUpApplication(TApplication& app);

/// Creates MainForm, which becomes the main window, then Form1, hidden.
/// Closing MainForm ends the event loop even while Form1 is shown.
void CreateWindows();

/// Destroys both windows once the event loop has ended; a running scan is abandoned.
void DestroyWindows();

}  // namespace tamberlo
