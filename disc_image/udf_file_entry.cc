#include "disc_image/udf_file_entry.h"

#include <cstdint>

namespace tamberlo {
namespace {

constexpr unsigned kFileEntryTag = 261;
constexpr unsigned kExtendedFileEntryTag = 266;
constexpr std::size_t kLengthAt = 56;
constexpr std::size_t kModifiedAt = 84;
constexpr std::size_t kExtendedModifiedAt = 92;
// The time zone field's word for "no offset given".
constexpr int kNoOffset = -2047;
constexpr int kMostOffsetMinutes = 24 * 60;

std::uint64_t Le(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

}  // namespace

std::optional<std::int64_t> UdfTimeToUtc(const unsigned char* stamp) {
  const auto type_and_zone = static_cast<unsigned>(Le(stamp, 2));
  const auto year = static_cast<std::int16_t>(Le(stamp + 2, 2));
  const unsigned month = stamp[4], day = stamp[5], hour = stamp[6], minute = stamp[7],
                 second = stamp[8];
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  // The zone is a 12-bit signed count of minutes east of UTC, meant for a
  // time of type 1 (local time).
  int offset = static_cast<int>(type_and_zone & 0xFFF);
  if (offset & 0x800) offset -= 0x1000;
  if (type_and_zone >> 12 != 1 || offset == kNoOffset || offset < -kMostOffsetMinutes ||
      offset > kMostOffsetMinutes)
    offset = 0;
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
         std::int64_t{offset} * 60;
}

std::optional<EntryInfo> UdfFileEntryInfo(const unsigned char* block) {
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += block[i];
  if ((sum & 0xFF) != block[4]) return std::nullopt;
  const auto tag = static_cast<unsigned>(Le(block, 2));
  if (tag != kFileEntryTag && tag != kExtendedFileEntryTag) return std::nullopt;
  EntryInfo info;
  const std::uint64_t length = Le(block + kLengthAt, 8);
  if (length > INT64_MAX) return std::nullopt;
  info.size = static_cast<std::int64_t>(length);
  info.mtime = UdfTimeToUtc(block + (tag == kFileEntryTag ? kModifiedAt : kExtendedModifiedAt))
                   .value_or(0);
  info.known = true;
  return info;
}

}  // namespace tamberlo
