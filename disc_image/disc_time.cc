/*
 * Converts a calendar date and time to epoch seconds by integer arithmetic alone, without the
 * system's time zone.
 */
#include "disc_image/disc_time.h"

namespace tamberlo {

std::optional<std::int64_t> CivilTimeToUtc(std::int64_t year, unsigned month, unsigned day,
                                           unsigned hour, unsigned minute, unsigned second,
                                           int offset_minutes) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  // Days from 1970-01-01 in the proleptic Gregorian calendar, counted in
  // eras of 400 years that start on 1 March.
  year -= month <= 2;
  // Rounds down for negative years too: -1 gives era -1, year 399 of it.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // For 1970-01-01 the year is 1969 by now: era 4, day_of_era 135080, and 584388 + 135080 - 719468
  // = 0.
  const std::int64_t days = era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second - std::int64_t{offset_minutes} * 60;
}

}  // namespace tamberlo
