/*
 * Resolves names against the real folder, falling back to a match that ignores letter case.
 * FindBelow walks a relative path name by name, handing each to FindInFolder and using the path
 * found as the folder for the next. An empty path means failure, with candidates filled only when
 * several names matched.
 */
#include "disc_image/name_in_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/core/letter_case.h"

namespace tamberlo {
namespace {

bool IsKind(const std::string& path, bool folder) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

struct DirClose {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

NameInFolder FindInFolder(const std::string& folder, const std::string& name, bool folder_wanted) {
  NameInFolder found;
  if (name.empty() || name == "." || name == "..") return found;
  if (IsKind(folder + name, folder_wanted)) {
    found.path = folder + name;
    return found;
  }
  const std::unique_ptr<DIR, DirClose> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return found;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string candidate = entry->d_name;
    // The kind is checked too, so a folder named like the wanted file neither matches nor makes
    // the result ambiguous.
    if (SameIgnoringCase(candidate, name) && IsKind(folder + candidate, folder_wanted))
      found.candidates.push_back(candidate);
  }
  std::sort(found.candidates.begin(), found.candidates.end());
  if (found.candidates.size() == 1) {
    found.path = folder + found.candidates.front();
    found.candidates.clear();
  }
  return found;
}

NameInFolder FindBelow(const std::string& folder, const std::string& relative) {
  NameInFolder found;
  found.path = folder;
  std::size_t at = 0;
  while (at <= relative.size()) {
    const std::size_t slash = std::min(relative.find('/', at), relative.size());
    const std::string name = relative.substr(at, slash - at);
    // Passing the final name puts at beyond the size: for "a/b" it goes 0, 2, 4, and 4 > 3 marks
    // "b" as last.
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    const bool last = at > relative.size();
    if (name == "..") {
      found.path += "../";
      continue;
    }
    found = FindInFolder(found.path, name, !last);
    if (found.path.empty()) return found;
    if (!last) found.path += '/';
  }
  // A path ending in "/" or ".." leaves a folder here, which is no result.
  if (!IsKind(found.path, false)) found.path.clear();
  return found;
}

std::string ListNames(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
  return list;
}

}  // namespace tamberlo
