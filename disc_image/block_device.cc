/*
 * Tells block devices and drive names apart from other paths and finds the byte size of an open
 * image.
 */
#include "disc_image/block_device.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace tamberlo {

bool IsBlockDevice(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

bool HasDriveName(std::string_view name) {
  for (const char* known : {"cdrom", "cdrw", "dvd", "dvdrw"})
    if (name == known) return true;
  // At least one digit must follow: "sr0" and "sr12" pass, "sr" and "sr0a" do not.
  if (name.size() < 3 || !name.starts_with("sr")) return false;
  for (const char c : name.substr(2))
    if (c < '0' || c > '9') return false;
  return true;
}

bool ImageFileSize(int fd, std::uint64_t& size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode) && st.st_size >= 0) {
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }
  return S_ISBLK(st.st_mode) && ioctl(fd, BLKGETSIZE64, &size) == 0;
}

}  // namespace tamberlo
