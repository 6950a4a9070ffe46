// The lines tamberlo-catalog writes: one entry or disc a line, tab-separated.
// A name's control bytes never reach them raw: a TAB would shift the fields,
// a line break split the line and an escape act on the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/disc_record.h"
#include "catalog/entry_query.h"

namespace tamberlo {

/// name with each control character (C0, DEL, C1) written as U+FFFD, as the
/// listing writes CR and LF; every other byte stays as it is.
std::string Field(std::string_view name);
/// UTC seconds as ISO 8601: 2024-05-01T12:30:00Z.
std::string IsoTime(std::int64_t seconds);
/// find's line: disc name, tab, path; with long_format the size ("-" for a
/// folder or an unknown one) and the modification time in front.
std::string FoundLine(const FoundEntry& entry, bool long_format);
/// discs' line: number, name, date added, folders, files, bytes.
std::string DiscLine(const DiscRecord& disc);
/// add's line: number, name, folders, files, bytes.
std::string AddedLine(const DiscRecord& disc);

}  // namespace tamberlo
