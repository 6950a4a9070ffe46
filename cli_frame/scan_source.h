// What a command-line program is given to list: a folder, a disc image, a
// disc in a block device (/dev/sr0, a loop device), or none of these.
// Opening an image reads its volume descriptors, so a file that is none can
// still be taken for something else (a listing).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "disc_image/disc_image.h"
#include "disc_image/disc_image_enumerator.h"

namespace tamberlo {

struct ScanSource {
  enum class Kind {
    kFolder,   ///< a folder, after links
    kImage,    ///< a regular file or block device that opened as a disc
    kNoImage,  ///< a regular file that did not: image_error says why
    kNoDisc,   ///< a block device that did not: no disc, a blank one, no file system
    kOther,    ///< nothing, or something that is none of these
  };
  Kind kind = Kind::kOther;
  std::unique_ptr<DiscImageEnumerator> image;  ///< set for kImage
  DiscImageError image_error;
};

ScanSource OpenScanSource(const std::string& path);

/// The line to tell when path is a block device without a disc to read
/// ("no disc in '/dev/sr0'"); nothing for any other path.
std::optional<std::string> NoDiscIn(const std::string& path);

/// The one line a program tells for a source of kind kNoImage or kNoDisc.
std::string DescribeUnopened(const std::string& path, const ScanSource& source);

}  // namespace tamberlo
