// The process's current folder, for reading relative paths without asking
// the file system about them.
#pragma once

#include <string>

namespace tamberlo {

/// The absolute path of the current folder, or empty when it cannot be had
/// (it was removed, or lies beyond what the system reports).
std::string CurrentFolder();

}  // namespace tamberlo
