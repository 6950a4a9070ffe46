/*
 * Makes the words a cover shows besides its lines: a title from the given text or the file's name,
 * and a line of counts. DropTitleLine shortens the list that Summary counts, so a header dropped
 * first is missing from the folder count.
 */
#include "cover_layout/listing_title.h"

#include <algorithm>

#include "platform/core/strings.h"

namespace tamberlo::cover {

std::string ListingFileTitle(const std::optional<std::string>& given, std::string_view path) {
  if (given) return DisplayText(*given);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  std::string_view name = path.substr(path.rfind('/') + 1);
  // A leading dot names a hidden file; it starts no extension.
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "a.tar.gz" becomes "a.tar", while ".cache" stays whole.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) return std::string(kUntitled);
  return DisplayText(name);
}

void DropTitleLine(std::vector<ListingLine>& lines, std::string_view title) {
  if (!lines.empty() && lines.front().kind == LineKind::kHeader &&
      UpperCase(lines.front().text) == UpperCase(title))
    lines.erase(lines.begin());
}

std::string Summary(const std::vector<ListingLine>& lines, bool kinds_known) {
  const auto count = [&](LineKind kind) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const ListingLine& line) { return line.kind == kind; });
  };
  const auto folders = count(LineKind::kHeader) + count(LineKind::kFolderName);
  return "Папок: " + std::to_string(folders) + (kinds_known ? ", файлов: " : ", других имён: ") +
         std::to_string(count(LineKind::kName));
}

}  // namespace tamberlo::cover
