#include "cli_frame/scan_source.h"

#include <sys/stat.h>

namespace tamberlo {

ScanSource OpenScanSource(const std::string& path) {
  ScanSource source;
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return source;
  if (S_ISDIR(st.st_mode)) {
    source.kind = ScanSource::Kind::kFolder;
  } else if (S_ISREG(st.st_mode)) {
    OpenedImage image = DiscImage::Open(path);
    source.kind = image ? ScanSource::Kind::kImage : ScanSource::Kind::kNoImage;
    if (image)
      source.image = std::make_unique<DiscImageEnumerator>(std::move(*image));
    else
      source.image_error = image.why();
  }
  return source;
}

}  // namespace tamberlo
