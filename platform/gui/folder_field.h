// The rule by which the folder field counts as holding a folder that a scan
// can start from. It differs by platform because paths do.
#pragma once

#include <QString>

namespace tamberlo {

/// Windows: the text contains a drive colon anywhere ("E:\", "C:\Music";
/// a network path "\\server\share" has none and does not count).
bool HoldsFolderWindows(const QString& text);
/// Linux: the text is an absolute path, i.e. begins with "/".
bool HoldsFolderPosix(const QString& text);

/// The rule of the platform the program is built for.
bool HoldsFolder(const QString& text);

}  // namespace tamberlo
