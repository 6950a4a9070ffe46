#include "engine/name_helpers.h"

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
  if (LastChar(path) == PathDelim) path.remove_suffix(1);
  const std::size_t delim = path.rfind(PathDelim);
  return std::string(delim == std::string_view::npos ? path : path.substr(delim + 1));
}

std::string StripExtension(std::string_view name) {
  return std::string(name.substr(0, name.rfind('.')));
}

std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool InFilterList(std::string_view extension, std::string_view filter_text) {
  return Pos(extension, filter_text) > 0;
}

}  // namespace tamberlo
