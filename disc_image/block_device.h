// Block devices read as images are: a drive's disc, a loop device, a USB
// stick. stat gives a block device no size, so the kernel is asked for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamberlo {

/// True when path names a block device, after links.
bool IsBlockDevice(const std::string& path);

/// True for the names a drive goes by in /dev ("sr0", "cdrom", "dvd",
/// "cdrw", "dvdrw"): how the folder picker offers a drive's disc beside the
/// images, told by the name alone.
bool HasDriveName(std::string_view name);

/// The size in bytes of the regular file or block device open as fd; false
/// for anything else (a FIFO, a folder, a character device).
bool ImageFileSize(int fd, std::uint64_t& size);

}  // namespace tamberlo
