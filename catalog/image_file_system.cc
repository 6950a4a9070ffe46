/*
 * Names the file system of a disc image by testing for the richest first and falling through to
 * plain ISO 9660. The volume descriptors settle all but Rock Ridge, which takes two more sector
 * reads, made only when there is no UDF.
 */
#include "catalog/image_file_system.h"

#include <cstdint>
#include <string_view>

#include "disc_image/image_source.h"
#include "disc_image/volume_descriptors.h"

namespace tamberlo {
namespace {

constexpr std::size_t kSector = 2048;
constexpr std::uint64_t kPrimaryDescriptor = 16 * kSector;
// The root directory record inside the primary volume descriptor.
constexpr std::size_t kRootRecord = 156;

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool ReadSector(ImageSource& image, std::uint64_t offset, unsigned char* sector) {
  // A short read counts as failure, so callers never parse a partly filled sector.
  return image.ReadAt(offset, sector, kSector) == static_cast<std::int64_t>(kSector);
}

// Rock Ridge announces itself in the root's "." record: a System Use
// Sharing Protocol "SP" entry (check bytes BE EF) in its system use area.
bool HasRockRidge(ImageSource& image) {
  unsigned char sector[kSector];
  if (!ReadSector(image, kPrimaryDescriptor, sector)) return false;
  // The record's extent, at offset 2, counts sectors: 20 gives byte 40960. Widening first keeps
  // the product from overflowing 32 bits.
  const std::uint64_t root = std::uint64_t{LittleEndian32(sector + kRootRecord + 2)} * kSector;
  if (!ReadSector(image, root, sector)) return false;
  const std::size_t length = sector[0];
  const std::size_t name_length = sector[32];
  // The name follows 33 fixed bytes and is padded to an even offset: length 1 gives 34, length 2
  // gives 36.
  const std::size_t use = 33 + name_length + (name_length % 2 == 0 ? 1 : 0);
  // An SP entry takes 7 bytes; this also keeps length - use below from wrapping.
  if (length > kSector || use + 7 > length) return false;
  const std::string_view area(reinterpret_cast<const char*>(sector) + use, length - use);
  return area.find("SP\x07\x01\xBE\xEF") != std::string_view::npos;
}

}  // namespace

std::string ImageFileSystem(const std::string& path) {
  int error = 0;
  const std::unique_ptr<ImageSource> image = OpenPlainImage(path, error);
  if (!image) return {};
  const VolumeDescriptors descriptors = ReadVolumeDescriptors(*image);
  // Stays empty when no descriptor matches, the same answer as for an image that does not open.
  std::string kind;
  if (descriptors.udf)
    kind = "UDF";
  else if (descriptors.iso9660 && HasRockRidge(*image))
    kind = "Rock Ridge";
  else if (!descriptors.joliet_label.empty())
    kind = "Joliet";
  else if (descriptors.iso9660)
    kind = "ISO 9660";
  return kind;
}

}  // namespace tamberlo
