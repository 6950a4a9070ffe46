// The set-up every file dialog of the program shares: Qt's own widget
// dialog, which speaks Russian through qtbase_ru, icons that never read a
// file, and sizes and dates in the interface's language.
#pragma once

class QFileDialog;

namespace tamberlo {

/// Qt's own dialog (a platform theme's native one would ignore the rest),
/// the kind-only icons, a size grip, and the size and date columns worded
/// by the default locale (Russian) where Qt's model uses the system's.
void SetUpFileDialog(QFileDialog& dialog);

}  // namespace tamberlo
