/*
 * Recognises an image of raw sectors by trying each known format in turn until sector 16 shows a
 * volume descriptor where that format would put it. RawImageLayout then describes such a file as a
 * single track, relying on the caller for format and size.
 */
#include "disc_image/raw_sectors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace tamberlo {
namespace {

constexpr unsigned char kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::uint64_t kFirstDescriptor = 16;

bool ReadExactly(int fd, std::uint64_t at, void* into, std::size_t n) {
  return pread(fd, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}

bool HoldsDescriptor(int fd, SectorFormat format) {
  // The sector size moves the place looked at: byte 37632 for 2352-byte sectors, 39168 for 2448.
  const std::uint64_t sector = kFirstDescriptor * format.size;
  unsigned char sync[sizeof kSync];
  // Sectors of 2336 bytes are stored without the sync pattern, so they are told by the identifier
  // alone.
  if (format.size != 2336 &&
      (!ReadExactly(fd, sector, sync, sizeof sync) || std::memcmp(sync, kSync, sizeof sync) != 0))
    return false;
  char id[6];
  if (!ReadExactly(fd, sector + format.user_offset, id, sizeof id)) return false;
  // The identifier follows a type byte, which may have any value.
  return std::memcmp(id + 1, "CD001", 5) == 0 || std::memcmp(id + 1, "BEA01", 5) == 0;
}

}  // namespace

std::optional<SectorFormat> RawSectorFormat(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<SectorFormat> found;
  for (const SectorFormat format :
       {kRawMode1, kRawMode2, kRawMode1Sub, kRawMode2Sub, kMode2Headless})
    if (!found && HoldsDescriptor(fd, format)) found = format;
  close(fd);
  return found;
}

TrackLayout RawImageLayout(const std::string& path, SectorFormat format, std::uint64_t size) {
  TrackLayout layout;
  LayoutTrack track;
  track.number = 1;
  track.file = path;
  track.format = format;
  // Rounds down, leaving out an incomplete last sector; format.size must not be zero.
  track.sectors = size / format.size;
  layout.tracks.push_back(std::move(track));
  return layout;
}

}  // namespace tamberlo
