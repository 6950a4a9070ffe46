#include "platform/gui/folder_field.h"

namespace tamberlo {

bool HoldsFolderWindows(const QString& text) { return text.contains(u':'); }

bool HoldsFolderPosix(const QString& text) { return text.startsWith(u'/'); }

bool HoldsFolder(const QString& text) {
#ifdef _WIN32
  return HoldsFolderWindows(text);
#else
  return HoldsFolderPosix(text);
#endif
}

}  // namespace tamberlo
