// Name and filter helpers of the folder walk. They work on byte strings one
// byte at a time, with no locale: only PathDelim separates path components,
// only "." separates an extension. Only the filter test ignores letter case.
#pragma once

#include <string>
#include <string_view>

namespace tamberlo {

/// path ending in PathDelim: unchanged when its last character is one,
/// else with one appended. ERangeError for an empty path.
std::string AddTrailingBackslash(std::string_view path);

/// The last component of path, after dropping one trailing PathDelim.
/// ERangeError for an empty path.
std::string LastFolderName(std::string_view path);

/// name without its last extension: the text before its last dot, or name
/// itself when it holds no dot.
std::string StripExtension(std::string_view name);

/// The text after the last dot of name; empty when it holds no dot.
std::string ExtensionOf(std::string_view name);

/// True exactly for "." and "..".
bool IsDotEntry(std::string_view name);

/// True when extension is not empty and "." followed by it is one whole item
/// of filter_text (the filter list's whole text, items ended by CR LF),
/// letters compared without regard to case (letter_case.h).
bool InFilterList(std::string_view extension, std::string_view filter_text);

}  // namespace tamberlo
