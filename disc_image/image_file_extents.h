// ImageFiles: where each file of a disc image keeps its bytes, so that the
// files can be read in the order they lie on the disc, through the same
// guarded reader that lists them. The volume read is the one a listing
// reads (UDF where the image has it, else ISO 9660), and the paths are the
// listing's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc_image/disc_damage.h"
#include "disc_image/disc_image.h"
#include "platform/core/result.h"

namespace tamberlo {

class GuardedSource;

/// Bytes of the image's logical sectors, from the volume's first.
struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct ImageFile {
  /// The names below the root joined by "/".
  std::string path;
  std::uint64_t size = 0;
  /// Where the bytes lie, in the file's own order; their lengths add up to
  /// size. Empty for an empty file and for one whose bytes are embedded.
  std::vector<ByteRange> extents;
  /// A small UDF file's bytes, kept inside its entry rather than in sectors.
  std::string embedded;
  /// The file system does not say where its bytes are (a sparse UDF file).
  bool unplaced = false;
};

class ImageFiles;
using OpenedImageFiles = Result<std::unique_ptr<ImageFiles>, DiscImageError>;

class ImageFiles {
 public:
  /// Opens the image at path (any kind a listing opens) and finds every
  /// regular file's extents; reads only folder records. Every read fails
  /// soon once stop (which must outlive the object) is set.
  static OpenedImageFiles Open(const std::string& path, const std::atomic<bool>* stop);
  ~ImageFiles();
  ImageFiles(const ImageFiles&) = delete;
  ImageFiles& operator=(const ImageFiles&) = delete;

  const std::vector<ImageFile>& Files() const { return files_; }
  /// The first fault met while reading the folders (kNone when none).
  DiscDamage::Reason Fault() const { return fault_; }
  /// Reads the image's bytes through its guard: the count read (fewer than
  /// n only where the image file ends), or -1 with errno set (ENODATA past
  /// the file's end, even where the volume says it goes on).
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n);

 private:
  ImageFiles() = default;

  std::unique_ptr<ImageSource> source_;
  std::unique_ptr<GuardedSource> guard_;
  std::vector<ImageFile> files_;
  DiscDamage::Reason fault_ = DiscDamage::Reason::kNone;
};

}  // namespace tamberlo
