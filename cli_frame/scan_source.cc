/*
 * Sorts a path by what stat finds there, opens regular files and block devices as disc images, and
 * puts into words why one did not open.
 */
#include "cli_frame/scan_source.h"

#include <sys/stat.h>

#include "disc_image/block_device.h"
#include "disc_image/device_disc.h"
#include "platform/core/translation.h"

namespace tamberlo {

ScanSource OpenScanSource(const std::string& path) {
  ScanSource source;
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder; an empty or missing path keeps
  // the default kOther.
  if (path.empty() || stat(path.c_str(), &st) != 0) return source;
  if (S_ISDIR(st.st_mode)) {
    source.kind = ScanSource::Kind::kFolder;
  } else if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) {
    OpenedImage image = DiscImage::Open(path);
    using Kind = ScanSource::Kind;
    source.kind = image ? Kind::kImage : S_ISBLK(st.st_mode) ? Kind::kNoDisc : Kind::kNoImage;
    if (image)
      source.image = std::make_unique<DiscImageEnumerator>(std::move(*image));
    else
      source.image_error = image.why();
  }
  return source;
}

std::optional<std::string> NoDiscIn(const std::string& path) {
  // Tested first, so that a regular file is not opened as an image only to be answered with
  // nothing.
  if (!IsBlockDevice(path)) return std::nullopt;
  const ScanSource source = OpenScanSource(path);
  if (source.kind != ScanSource::Kind::kNoDisc) return std::nullopt;
  return DescribeUnopened(path, source);
}

std::string DescribeUnopened(const std::string& path, const ScanSource& source) {
  if (source.kind == ScanSource::Kind::kNoDisc) return DescribeDeviceInEnglish(path, source.image_error);
  return Format(Tr("not an existing folder or disc image: '%s': %s"), path.c_str(),
                DescribeInEnglish(source.image_error).c_str());
}

}  // namespace tamberlo
