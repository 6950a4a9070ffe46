/*
 * Finds a UDF volume's label by following the anchor block to a descriptor sequence and scanning
 * that for the logical volume descriptor. A block counts only when it is read whole and TagOf
 * finds its checksum good. Whatever fails on the way, the result is an empty string, the same as
 * for a blank label.
 */
#include "disc_image/udf_label.h"

#include <cstdint>

#include "disc_image/descriptor_file.h"
#include "disc_image/volume_descriptors.h"
#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

constexpr std::uint64_t kAnchorBlock = 256;
constexpr std::size_t kSequenceLengthAt = 16;
constexpr std::size_t kSequenceBlockAt = 20;
// A sequence holds a handful of descriptors; one longer than this is no
// volume a burner writes, and is not read further.
constexpr std::uint32_t kMostBlocks = 32;
constexpr unsigned kAnchorTag = 2;
constexpr unsigned kLogicalVolumeTag = 6;
constexpr unsigned kTerminatingTag = 8;
constexpr std::size_t kIdentifierAt = 84;
constexpr std::size_t kIdentifierSize = 128;

// The descriptor tag's identifier, or 0 when its checksum (the sum of the
// tag's other 15 bytes) does not hold.
unsigned TagOf(const unsigned char* block) {
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += block[i];
  return (sum & 0xFF) == block[4] ? block[0] | block[1] << 8 : 0;
}

bool ReadBlock(ImageSource& image, std::uint64_t block, unsigned char* into) {
  return image.ReadAt(block * kLogicalSector, into, kLogicalSector) ==
         static_cast<std::int64_t>(kLogicalSector);
}

}  // namespace

std::string UdfDStringToUtf8(const unsigned char* field, std::size_t size) {
  if (size < 2) return "";
  std::size_t used = field[size - 1];
  // The count includes the compression byte, so the text runs from field[1] to field[used - 1]: a
  // count of 6 means five bytes of text. Zero, or a count that would take in the count byte
  // itself, gives an empty string.
  if (used < 1 || used > size - 1) return "";
  std::string text;
  const unsigned compression = field[0];
  if (compression == 8 || compression == 254) {
    for (std::size_t i = 1; i < used; ++i) AppendUtf8(text, field[i]);
  } else if (compression == 16 || compression == 255) {
    text = Utf16BeToUtf8(field + 1, used - 1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

std::string UdfLogicalVolumeId(ImageSource& image) {
  unsigned char block[kLogicalSector];
  if (!ReadBlock(image, kAnchorBlock, block) || TagOf(block) != kAnchorTag) return "";
  const std::uint32_t first = Le32(block + kSequenceBlockAt);
  std::uint32_t count = Le32(block + kSequenceLengthAt) / kLogicalSector;
  if (count > kMostBlocks) count = kMostBlocks;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Widened before the addition, because first comes from the image and the sum could wrap in 32
    // bits.
    if (!ReadBlock(image, std::uint64_t{first} + i, block)) break;
    const unsigned tag = TagOf(block);
    if (tag == kLogicalVolumeTag) return UdfDStringToUtf8(block + kIdentifierAt, kIdentifierSize);
    // Other descriptors are passed over; a tag of 0, from a failed checksum or a blank block, ends
    // the scan as the terminator does.
    if (tag == kTerminatingTag || tag == 0) break;
  }
  return "";
}

}  // namespace tamberlo
