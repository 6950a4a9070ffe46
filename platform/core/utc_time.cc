#include "platform/core/utc_time.h"

#include <charconv>

namespace tamberlo {
namespace {

constexpr std::int64_t kDay = 86400;
/// 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z.
constexpr std::int64_t kYear1 = -62135596800;
constexpr std::int64_t kYear10000 = 253402300800;

void AppendDigits(std::string& out, std::int64_t value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto n = end - digits; n < width; ++n) out += '0';
  out.append(digits, end);
}

}  // namespace

UtcTime UtcTimeOf(std::int64_t seconds) {
  // Floor division, so that a time before 1970 falls on the day before.
  std::int64_t days = seconds / kDay;
  std::int64_t rest = seconds % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  // Days since 1970-01-01 to a date (H. Hinnant's civil_from_days): exact
  // for every 64-bit time, no step of it can overflow, and no table or
  // locale is read.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  UtcTime time;
  time.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  time.year = year_of_era + era * 400 + (time.month <= 2 ? 1 : 0);
  time.hour = static_cast<int>(rest / 3600);
  time.minute = static_cast<int>(rest / 60 % 60);
  time.second = static_cast<int>(rest % 60);
  return time;
}

std::string YearText(std::int64_t year) {
  std::string out;
  if (year < 0) out += '-';
  AppendDigits(out, year < 0 ? -year : year, 4);
  return out;
}

void AppendIsoTime(std::string& out, std::int64_t seconds) {
  const UtcTime time = UtcTimeOf(seconds);
  out += YearText(time.year);
  out += '-';
  AppendDigits(out, time.month, 2);
  out += '-';
  AppendDigits(out, time.day, 2);
  out += 'T';
  AppendDigits(out, time.hour, 2);
  out += ':';
  AppendDigits(out, time.minute, 2);
  out += ':';
  AppendDigits(out, time.second, 2);
  out += 'Z';
}

bool IsOrdinaryTime(std::int64_t seconds) { return seconds >= kYear1 && seconds < kYear10000; }

}  // namespace tamberlo
