#include "disc_image/volume_descriptors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "disc_image/descriptor_file.h"
#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

constexpr std::size_t kSectorSize = kLogicalSector;
constexpr std::uint64_t kFirstDescriptor = 16;
// The ISO 9660 set and the UDF recognition sequence after it take a handful
// of sectors; a longer run of descriptors is no disc a burner makes.
constexpr int kMostDescriptors = 64;

constexpr std::size_t kIdAt = 1;
constexpr std::size_t kVolumeIdAt = 40;
constexpr std::size_t kVolumeIdSize = 32;
constexpr std::size_t kEscapesAt = 88;
constexpr std::size_t kVolumeSpaceSizeAt = 80;
constexpr std::size_t kBlockSizeAt = 128;
constexpr std::uint64_t kUdfAnchor = 256;
constexpr int kAnchorTag = 2;

constexpr std::size_t kRootRecordAt = 156;

// Reads sector number sector whole: false when the image has no such sector.
bool ReadSector(ImageSource& image, std::uint64_t sector, unsigned char* into) {
  return image.ReadAt(sector * kSectorSize, into, kSectorSize) ==
         static_cast<std::int64_t>(kSectorSize);
}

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

VolumeDescriptors ReadVolumeDescriptors(ImageSource& image) {
  VolumeDescriptors found;
  unsigned char sector[kSectorSize];
  bool primary_seen = false;
  bool udf_named = false;
  for (int i = 0; i < kMostDescriptors; ++i) {
    if (!ReadSector(image, kFirstDescriptor + i, sector)) break;
    if (IdIs(sector, "CD001")) {
      if (sector[0] == 1 && !primary_seen) {
        primary_seen = found.iso9660 = true;
        found.iso_label = TrimBlanks(std::string(
            reinterpret_cast<const char*>(sector + kVolumeIdAt), kVolumeIdSize));
        // Both-byte-order fields: the little-endian half comes first.
        const std::uint32_t blocks = sector[kVolumeSpaceSizeAt] |
                                     sector[kVolumeSpaceSizeAt + 1] << 8 |
                                     sector[kVolumeSpaceSizeAt + 2] << 16 |
                                     std::uint32_t{sector[kVolumeSpaceSizeAt + 3]} << 24;
        const unsigned block_size = sector[kBlockSizeAt] | sector[kBlockSizeAt + 1] << 8;
        if (block_size == kSectorSize) found.declared_size = std::uint64_t{blocks} * kSectorSize;
        found.primary_root = Le32(sector + kRootRecordAt + 2);
        found.primary_root_size = Le32(sector + kRootRecordAt + 10);
      } else if (sector[0] == 2 && IsJoliet(sector) && found.joliet_label.empty()) {
        found.joliet_label = TrimBlanks(Utf16BeToUtf8(sector + kVolumeIdAt, kVolumeIdSize));
        found.joliet_root = Le32(sector + kRootRecordAt + 2);
        found.joliet_root_size = Le32(sector + kRootRecordAt + 10);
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
  found.udf = udf_named && ReadSector(image, kUdfAnchor, sector) && IsAnchor(sector);
  found.udf_without_anchor = udf_named && !found.udf;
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
