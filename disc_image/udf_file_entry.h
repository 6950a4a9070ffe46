// The size and modification time a UDF file entry (or extended file entry)
// stores for its file or folder, read from the entry's first block.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/find_files.h"

namespace tamberlo {

/// A UDF timestamp (12 bytes: type and time zone, year, month, day, hour,
/// minute, second, then fractions) as UTC seconds since the epoch: a local
/// time less its stored offset from UTC, one without an offset taken as UTC.
/// None for fields out of range.
std::optional<std::int64_t> UdfTimeToUtc(const unsigned char* stamp);

/// The information length and modification time of the file entry in block
/// (kLogicalSector bytes), when it is one whose tag holds; the time is 0
/// when it cannot be read.
std::optional<EntryInfo> UdfFileEntryInfo(const unsigned char* block);

}  // namespace tamberlo
