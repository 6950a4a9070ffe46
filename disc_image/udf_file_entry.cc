/*
 * Checks the descriptor tag of a UDF file entry block, then takes the length and modification time
 * from fixed offsets, converting the stamp to UTC seconds.
 */
#include "disc_image/udf_file_entry.h"

#include <cstdint>

#include "disc_image/disc_time.h"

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

}  // namespace

std::optional<std::int64_t> UdfTimeToUtc(const unsigned char* stamp) {
  const auto type_and_zone = static_cast<unsigned>(Le(stamp, 2));
  const auto year = static_cast<std::int16_t>(Le(stamp + 2, 2));
  // The zone is a 12-bit signed count of minutes east of UTC, meant for a
  // time of type 1 (local time).
  int offset = static_cast<int>(type_and_zone & 0xFFF);
  // Sign-extends the 12 bits: 0xFC4 is 4036, and less 4096 that is -60, an hour west of UTC.
  if (offset & 0x800) offset -= 0x1000;
  // A zone of another type, or more than a day either way, counts as 0, so the time is still read,
  // as UTC.
  if (type_and_zone >> 12 != 1 || offset == kNoOffset || offset < -kMostOffsetMinutes ||
      offset > kMostOffsetMinutes)
    offset = 0;
  return CivilTimeToUtc(year, stamp[4], stamp[5], stamp[6], stamp[7], stamp[8], offset);
}

std::optional<EntryInfo> UdfFileEntryInfo(const unsigned char* block) {
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += block[i];
  // A zeroed block sums to 0 and passes here; the tag comparison below is what turns it away.
  if ((sum & 0xFF) != block[4]) return std::nullopt;
  const auto tag = static_cast<unsigned>(Le(block, 2));
  if (tag != kFileEntryTag && tag != kExtendedFileEntryTag) return std::nullopt;
  EntryInfo info;
  const std::uint64_t length = Le(block + kLengthAt, 8);
  // Sizes are kept signed, so a length with its top bit set is refused before the cast.
  if (length > INT64_MAX) return std::nullopt;
  info.size = static_cast<std::int64_t>(length);
  info.mtime = UdfTimeToUtc(block + (tag == kFileEntryTag ? kModifiedAt : kExtendedModifiedAt))
                   .value_or(0);
  info.known = true;
  return info;
}

}  // namespace tamberlo
