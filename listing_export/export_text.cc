#include "listing_export/export_text.h"

#include <charconv>

#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

void AppendDigits(std::string& out, std::int64_t value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto n = end - digits; n < width; ++n) out += '0';
  out.append(digits, end);
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's
// civil_from_days): exact for every 64-bit time, with no table or locale.
void AppendDate(std::string& out, std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  if (year < 0) out += '-';
  AppendDigits(out, year < 0 ? -year : year, 4);
  out += '-';
  AppendDigits(out, month, 2);
  out += '-';
  AppendDigits(out, day, 2);
}

}  // namespace

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendIsoTime(std::string& out, std::int64_t seconds) {
  constexpr std::int64_t kDay = 86400;
  // Floor division, so that a time before 1970 falls on the day before.
  std::int64_t days = seconds / kDay;
  std::int64_t rest = seconds % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  AppendDate(out, days);
  out += 'T';
  AppendDigits(out, rest / 3600, 2);
  out += ':';
  AppendDigits(out, rest / 60 % 60, 2);
  out += ':';
  AppendDigits(out, rest % 60, 2);
  out += 'Z';
}

bool AppendValidUtf8(std::string& out, std::string_view bytes) {
  bool valid = true;
  std::size_t run = 0;  // start of the bytes not yet appended
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const DecodedUtf8 c = DecodeUtf8(bytes, pos);
    if (!c.well_formed) {
      out.append(bytes.substr(run, pos - run));
      AppendUtf8(out, kReplacementCharacter);
      valid = false;
      run = pos + 1;
    }
    pos += c.bytes;
  }
  out.append(bytes.substr(run));
  return valid;
}

void AppendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
}

}  // namespace tamberlo
