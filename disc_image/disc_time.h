// A disc's stored date and time, as its file systems keep them (a local
// time and its offset from UTC), as UTC seconds since the epoch.
#pragma once

#include <cstdint>
#include <optional>

namespace tamberlo {

/// The time given, offset_minutes east of UTC, as UTC seconds; none when a
/// field is out of range (a leap second's 60 is taken).
std::optional<std::int64_t> CivilTimeToUtc(std::int64_t year, unsigned month, unsigned day,
                                           unsigned hour, unsigned minute, unsigned second,
                                           int offset_minutes);

}  // namespace tamberlo
