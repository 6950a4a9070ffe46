// What a command-line program is given to list: a folder, a disc image, or
// neither. Opening an image reads its volume descriptors, so a file that is
// none can still be taken for something else (a listing).
#pragma once

#include <memory>
#include <string>

#include "disc_image/disc_image.h"
#include "disc_image/disc_image_enumerator.h"

namespace tamberlo {

struct ScanSource {
  enum class Kind {
    kFolder,   ///< a folder, after links
    kImage,    ///< a regular file that opened as a disc image
    kNoImage,  ///< a regular file that did not: image_error says why
    kOther,    ///< nothing, or something that is neither folder nor regular file
  };
  Kind kind = Kind::kOther;
  std::unique_ptr<DiscImageEnumerator> image;  ///< set for kImage
  DiscImageError image_error;
};

ScanSource OpenScanSource(const std::string& path);

}  // namespace tamberlo
