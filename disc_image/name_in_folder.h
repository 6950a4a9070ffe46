// Finding a file the way a system without letter case in its names would:
// the exact name first, then the one name that differs only in letter case.
// Descriptors written on Windows name their data files so.
#pragma once

#include <string>
#include <vector>

namespace tamberlo {

/// What looking for a name in a folder found.
struct NameInFolder {
  /// The path found; empty when none was, or more than one.
  std::string path;
  /// The names that match ignoring letter case, when more than one does and
  /// none exactly.
  std::vector<std::string> candidates;
};

/// Looks in folder ("" or ending in "/") for name, a regular file when
/// folder_wanted is false, else a folder (after links).
NameInFolder FindInFolder(const std::string& folder, const std::string& name,
                          bool folder_wanted = false);

/// Looks for relative, names joined by "/", below folder, each name as
/// FindInFolder finds it.
NameInFolder FindBelow(const std::string& folder, const std::string& relative);

/// "'a', 'b'": candidates named in a fault.
std::string ListNames(const std::vector<std::string>& names);

}  // namespace tamberlo
