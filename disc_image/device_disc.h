// A disc read straight from its block device (a drive's /dev/sr0, a loop
// device, a USB stick) without mounting it: its file system through the same
// guarded readers as an image file's, an audio CD's tracks from the drive's
// table of contents.
#pragma once

#include <string>

#include "disc_image/disc_image.h"
#include "disc_image/drive_toc.h"

namespace tamberlo {

/// What an audio CD without CD-Text is called.
inline constexpr char kAudioCdLabel[] = "Audio CD";

/// Opens the disc in the block device at path, the drive asked through
/// read_toc. A device without a disc fails as kCannotOpen with ENOMEDIUM; a
/// blank disc, and one without a file system it reads, as kNotAnImage.
OpenedImage OpenDeviceDisc(const std::string& path, const DriveTocReader& read_toc = ReadDriveToc);

/// The line a command-line program tells when the device at path gives no
/// disc to read: "no disc in '/dev/sr0'", and the like.
std::string DescribeDeviceInEnglish(const std::string& path, const DiscImageError& error);

}  // namespace tamberlo
