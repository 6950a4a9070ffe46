/*
 * Cuts names and paths at their last dot or delimiter, and tests an extension against the filter
 * text. ExtensionOf yields the extension without its dot, the form InFilterList expects.
 */
#include "engine/name_helpers.h"

#include "platform/core/letter_case.h"
#include "platform/core/path_delim.h"
#include "platform/core/string_access.h"
#include "platform/core/strings.h"

namespace tamberlo {

std::string AddTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (LastChar(path) != PathDelim) result += PathDelim;
  return result;
}

std::string LastFolderName(std::string_view path) {
  // LastChar raises ERangeError on an empty path, so remove_suffix always has a character to drop.
  // "/a/b/" gives "b", and "/" gives an empty name.
  if (LastChar(path) == PathDelim) path.remove_suffix(1);
  const std::size_t delim = path.rfind(PathDelim);
  return std::string(delim == std::string_view::npos ? path : path.substr(delim + 1));
}

std::string StripExtension(std::string_view name) {
  // With no dot, rfind returns npos and substr keeps the whole name; "a.tar.gz" becomes "a.tar".
  return std::string(name.substr(0, name.rfind('.')));
}

std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool InFilterList(std::string_view extension, std::string_view filter_text) {
  if (extension.empty()) return false;
  for (std::size_t start = 0; start < filter_text.size();) {
    std::size_t end = filter_text.find(kLineBreak, start);
    if (end == std::string_view::npos) end = filter_text.size();
    const std::string_view item = filter_text.substr(start, end - start);
    // An item without its leading dot never matches: for extension "txt", ".TXT" does and "txt"
    // does not.
    if (!item.empty() && item.front() == '.' && SameIgnoringCase(item.substr(1), extension))
      return true;
    // After a last item with no line break, start lands past the end and the loop stops.
    start = end + kLineBreak.size();
  }
  return false;
}

}  // namespace tamberlo
