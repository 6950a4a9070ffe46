/*
 * Parses the numbers and dates of the command line strictly: a text that does not fit as a whole
 * gives nothing, never a part of its value. ParseCount reads the digits for the other two.
 */
#include "catalog_cli/filter_values.h"

#include <charconv>
#include <chrono>

namespace tamberlo {

std::optional<std::int64_t> ParseCount(std::string_view text) {
  // Checked first because from_chars would accept a minus sign.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseByteCount(std::string_view text) {
  int shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': shift = 10; break;
      case 'm': case 'M': shift = 20; break;
      case 'g': case 'G': shift = 30; break;
      default: break;
    }
    // A lone K leaves an empty text, which ParseCount refuses.
    if (shift != 0) text.remove_suffix(1);
  }
  const std::optional<std::int64_t> count = ParseCount(text);
  // Compared before shifting, which could overflow: for G the limit is 8589934591, so 8589934592G,
  // exactly 2^63 bytes, is refused.
  if (!count || *count > (INT64_MAX >> shift)) return std::nullopt;
  return *count << shift;
}

std::optional<std::int64_t> ParseDate(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = ParseCount(text.substr(0, 4));
  const auto month = ParseCount(text.substr(5, 2));
  const auto day = ParseCount(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const year_month_day date{std::chrono::year(static_cast<int>(*year)),
                            std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // Refuses days the calendar lacks, such as 2023-02-29.
  if (!date.ok()) return std::nullopt;
  return duration_cast<seconds>(sys_days(date).time_since_epoch()).count();
}

}  // namespace tamberlo
