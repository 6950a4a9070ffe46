/*
 * Shapes names for the listing by text alone, without touching the disk. The path code splits text
 * into views and copies only the final result, so the texts passed in must outlive the segment
 * list.
 */
#include "engine/listing_lines.h"

#include <vector>

#include "engine/name_helpers.h"
#include "platform/core/path_delim.h"

namespace tamberlo {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Adds the segments of path to segments, resolving "." and "..".
void AddSegments(std::string_view path, std::vector<std::string_view>& segments) {
  while (!path.empty()) {
    const std::size_t delim = path.find(PathDelim);
    const std::string_view segment = path.substr(0, delim);
    // Without the npos case, delim + 1 would wrap to 0 and the loop would never end.
    path = delim == std::string_view::npos ? std::string_view() : path.substr(delim + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // At the root ".." has nothing to drop and is ignored.
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
}

}  // namespace

std::string OneLine(std::string_view name) {
  std::string line;
  line.reserve(name.size());
  for (const char c : name) {
    // A CR LF pair becomes two replacement characters, one per byte.
    if (c == '\r' || c == '\n')
      line += kReplacementCharacter;
    else
      line += c;
  }
  return line;
}

std::string FileLine(std::string_view name, bool strip) {
  if (!strip) return std::string(name);
  std::string stripped = StripExtension(name);
  return stripped.empty() ? std::string(name) : stripped;
}

std::string StartFolderName(std::string_view path, std::string_view current_folder) {
  std::vector<std::string_view> segments;
  // An empty path counts as relative and names the current folder. With current folder "/a/b", the
  // path "../c/" leaves a, c and gives "c".
  if (path.empty() || path.front() != PathDelim) AddSegments(current_folder, segments);
  AddSegments(path, segments);
  return segments.empty() ? std::string() : std::string(segments.back());
}

}  // namespace tamberlo
