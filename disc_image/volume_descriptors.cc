#include "disc_image/volume_descriptors.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

constexpr std::size_t kSectorSize = 2048;
constexpr off_t kFirstDescriptor = 16;
// The ISO 9660 set and the UDF recognition sequence after it take a handful
// of sectors; a longer run of descriptors is no disc a burner makes.
constexpr int kMostDescriptors = 64;

constexpr std::size_t kIdAt = 1;
constexpr std::size_t kVolumeIdAt = 40;
constexpr std::size_t kVolumeIdSize = 32;
constexpr std::size_t kEscapesAt = 88;
constexpr off_t kUdfAnchor = 256;
constexpr int kAnchorTag = 2;

bool IdIs(const unsigned char* sector, const char* id) {
  return std::memcmp(sector + kIdAt, id, 5) == 0;
}

// A zero byte ends the text: no label holds one.
std::string TrimBlanks(std::string text) {
  text.resize(std::min(text.find('\0'), text.size()));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Joliet marks its supplementary descriptor with one of three escape
// sequences for the UCS-2 levels.
bool IsJoliet(const unsigned char* sector) {
  const unsigned char* escape = sector + kEscapesAt;
  return escape[0] == '%' && escape[1] == '/' &&
         (escape[2] == '@' || escape[2] == 'C' || escape[2] == 'E');
}

// A UDF descriptor tag: its identifier, and its checksum, the sum of the
// tag's other 15 bytes.
bool IsAnchor(const unsigned char* sector) {
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += sector[i];
  return (sector[0] | (sector[1] << 8)) == kAnchorTag && (sum & 0xFF) == sector[4];
}

}  // namespace

std::string Utf16BeToUtf8(const unsigned char* bytes, std::size_t size) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::string out;
  const std::size_t units = size / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t unit = (std::uint32_t{bytes[2 * i]} << 8) | bytes[2 * i + 1];
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const std::uint32_t low = (std::uint32_t{bytes[2 * i + 2]} << 8) | bytes[2 * i + 3];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
  }
  return out;
}

VolumeDescriptors ReadVolumeDescriptors(int fd) {
  VolumeDescriptors found;
  unsigned char sector[kSectorSize];
  bool primary_seen = false;
  bool udf_named = false;
  for (int i = 0; i < kMostDescriptors; ++i) {
    const off_t at = (kFirstDescriptor + i) * static_cast<off_t>(kSectorSize);
    if (pread(fd, sector, kSectorSize, at) != static_cast<ssize_t>(kSectorSize)) break;
    if (IdIs(sector, "CD001")) {
      if (sector[0] == 1 && !primary_seen) {
        primary_seen = found.iso9660 = true;
        found.iso_label = TrimBlanks(std::string(
            reinterpret_cast<const char*>(sector + kVolumeIdAt), kVolumeIdSize));
      } else if (sector[0] == 2 && IsJoliet(sector) && found.joliet_label.empty()) {
        found.joliet_label = TrimBlanks(Utf16BeToUtf8(sector + kVolumeIdAt, kVolumeIdSize));
      }
    } else if (IdIs(sector, "NSR02") || IdIs(sector, "NSR03")) {
      udf_named = true;
    } else if (IdIs(sector, "TEA01")) {
      break;
    } else if (!IdIs(sector, "BEA01") && !IdIs(sector, "BOOT2") && !IdIs(sector, "CDW02")) {
      break;
    }
  }
  // Without its anchor libudfread cannot read the volume, and says so on
  // standard error; such an image is read as the ISO 9660 volume it may be.
  found.udf = udf_named &&
              pread(fd, sector, kSectorSize, kUdfAnchor * static_cast<off_t>(kSectorSize)) ==
                  static_cast<ssize_t>(kSectorSize) &&
              IsAnchor(sector);
  return found;
}

std::string IsoVolumeLabel(const VolumeDescriptors& descriptors) {
  constexpr std::size_t kJolietLabelUnits = kVolumeIdSize / 2;
  const std::string& joliet = descriptors.joliet_label;
  const std::string& primary = descriptors.iso_label;
  if (joliet.empty()) return primary;
  // A Joliet label that fills its 16 characters may have been cut from a
  // longer primary one (which holds only ASCII): the primary's tail goes on.
  if (joliet.size() == kJolietLabelUnits && primary.size() > kJolietLabelUnits)
    return joliet + primary.substr(kJolietLabelUnits);
  return joliet;
}

}  // namespace tamberlo
