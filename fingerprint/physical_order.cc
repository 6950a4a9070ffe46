#include "fingerprint/physical_order.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tamberlo {

std::int64_t PhysicalStart(int fd) {
  // The request with room for one extent after it, as the ioctl wants.
  alignas(fiemap) unsigned char request[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
  auto* map = reinterpret_cast<fiemap*>(request);
  map->fm_start = 0;
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_extent_count = 1;
  if (ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
    if (map->fm_mapped_extents == 0) return -1;
    fiemap_extent extent;
    std::memcpy(&extent, request + sizeof(fiemap), sizeof extent);
    // Bytes kept inline or not yet placed have no device address of their own.
    if ((extent.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DATA_INLINE)) != 0) return -1;
    return static_cast<std::int64_t>(extent.fe_physical);
  }
  // Older file systems answer FIBMAP only (and only to root).
  int block = 0;
  struct stat st;
  if (ioctl(fd, FIBMAP, &block) == 0 && block > 0 && fstat(fd, &st) == 0)
    return static_cast<std::int64_t>(block) * st.st_blksize;
  return -1;
}

std::vector<std::size_t> ReadingOrder(const std::vector<std::int64_t>& places) {
  std::vector<std::int64_t> keys(places.size());
  std::int64_t last = -1;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (places[i] >= 0) last = places[i];
    keys[i] = last;
  }
  std::vector<std::size_t> order(places.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

}  // namespace tamberlo
