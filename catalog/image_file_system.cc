#include "catalog/image_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "disc_image/volume_descriptors.h"

namespace tamberlo {
namespace {

constexpr std::size_t kSector = 2048;
constexpr off_t kPrimaryDescriptor = 16 * kSector;
// The root directory record inside the primary volume descriptor.
constexpr std::size_t kRootRecord = 156;

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool ReadSector(int fd, off_t offset, unsigned char* sector) {
  return pread(fd, sector, kSector, offset) == static_cast<ssize_t>(kSector);
}

// Rock Ridge announces itself in the root's "." record: a System Use
// Sharing Protocol "SP" entry (check bytes BE EF) in its system use area.
bool HasRockRidge(int fd) {
  unsigned char sector[kSector];
  if (!ReadSector(fd, kPrimaryDescriptor, sector)) return false;
  const off_t root = static_cast<off_t>(LittleEndian32(sector + kRootRecord + 2)) * kSector;
  if (!ReadSector(fd, root, sector)) return false;
  const std::size_t length = sector[0];
  const std::size_t name_length = sector[32];
  const std::size_t use = 33 + name_length + (name_length % 2 == 0 ? 1 : 0);
  if (length > kSector || use + 7 > length) return false;
  const std::string_view area(reinterpret_cast<const char*>(sector) + use, length - use);
  return area.find("SP\x07\x01\xBE\xEF") != std::string_view::npos;
}

}  // namespace

std::string ImageFileSystem(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const VolumeDescriptors descriptors = ReadVolumeDescriptors(fd);
  std::string kind;
  if (descriptors.udf)
    kind = "UDF";
  else if (descriptors.iso9660 && HasRockRidge(fd))
    kind = "Rock Ridge";
  else if (!descriptors.joliet_label.empty())
    kind = "Joliet";
  else if (descriptors.iso9660)
    kind = "ISO 9660";
  close(fd);
  return kind;
}

}  // namespace tamberlo
