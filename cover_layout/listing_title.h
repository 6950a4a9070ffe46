// What a cover says about its listing besides the lines: the title, and the
// count of folders and files on a tray card's back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cover_layout/listing_text.h"

namespace tamberlo::cover {

/// The title of a listing read from standard input without -t.
inline constexpr std::string_view kUntitled = "Без названия";

/// The title of a cover made from a listing file: the one given, else the
/// file's name without its extension, else kUntitled. Never a line of the
/// listing: from the text alone a header cannot be told from a file's name.
std::string ListingFileTitle(const std::optional<std::string>& given, std::string_view path);

/// Drops the first line when it is a header that reads as the title in any
/// letter case: the start folder's name (upper-cased by the walk), which the
/// title shows already.
void DropTitleLine(std::vector<ListingLine>& lines, std::string_view title);

/// "Папок: N, файлов: M" when every line's kind is known; from a listing
/// file, where a folder named at the last level reads as a name, the second
/// count is of names: "Папок: N, других имён: M".
std::string Summary(const std::vector<ListingLine>& lines, bool kinds_known);

}  // namespace tamberlo::cover
