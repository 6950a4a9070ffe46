// Times as every output writes them: seconds since 1970 as a date of the
// proleptic Gregorian calendar in UTC, exact for any 64-bit time. A time far
// in the past or future (a damaged or forged file's) is written the same
// way, its year in full: at least four digits, with "-" before a year
// before year 0. No output clamps, wraps or drops one.
#pragma once

#include <cstdint>
#include <string>

namespace tamberlo {

struct UtcTime {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// The date and time of seconds since 1970-01-01T00:00:00Z.
UtcTime UtcTimeOf(std::int64_t seconds);

/// The year as written: "0987", "2026", "33658", "-0001".
std::string YearText(std::int64_t year);

/// Appends seconds as ISO 8601 UTC: 2026-12-17T18:03:00Z.
void AppendIsoTime(std::string& out, std::int64_t seconds);

/// True when seconds falls in the years 1 to 9999, where a local clock's
/// time means something; outside them a program shows the UTC date above.
bool IsOrdinaryTime(std::int64_t seconds);

}  // namespace tamberlo
