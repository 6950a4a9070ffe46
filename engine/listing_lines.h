// How the walk turns names into listing lines, so that one entry is always
// one line and no name is lost to the options.
#pragma once

#include <string>
#include <string_view>

namespace tamberlo {

/// name with each CR and each LF byte written as U+FFFD (EF BF BD); every
/// other byte stays as it is. A line break inside a name would otherwise end
/// the entry's line early or fake a separator.
std::string OneLine(std::string_view name);

/// The file line of name: without its last extension when strip is set,
/// unless that would leave nothing (.htaccess), which keeps the whole name.
std::string FileLine(std::string_view name, bool strip);

/// The name of the folder that path names, taken from the text alone, so
/// that it works for a path that exists nowhere on disk (a folder inside a
/// disc image): a relative path is read from current_folder, "." segments
/// are dropped, ".." drops the segment before it, and repeated and trailing
/// "/" count for nothing. Empty for the root itself.
std::string StartFolderName(std::string_view path, std::string_view current_folder);

}  // namespace tamberlo
