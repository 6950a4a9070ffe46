// ImageSource: the bytes of a disc image as its file system sees them, in
// 2048-byte logical sectors from the volume's first. A plain .iso is such a
// source as it is; an image kept in raw sectors or behind a descriptor file
// is one through a reader that translates its sectors. Every reader of a
// file system (libarchive for ISO 9660, libudfread for UDF) reads through
// this, so that the bounds on hostile input hold for every format alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tamberlo {

/// The size of a logical sector of a disc's file system.
inline constexpr std::size_t kLogicalSector = 2048;

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  /// The image's size in bytes, as the file system's sectors count it.
  virtual std::uint64_t Size() const = 0;
  /// Reads up to n bytes at offset; the count read (0 past the end), or -1
  /// with errno set. May read fewer than n only at the end.
  virtual std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) = 0;
};

/// Opens a .iso/.img/.udf file, or a block device, whose bytes are the
/// sectors as they are. Null when it cannot be: error then holds errno, or 0
/// for a path that names no regular file or block device. A FIFO put where the image was never hangs it.
std::unique_ptr<ImageSource> OpenPlainImage(const std::string& path, int& error);

}  // namespace tamberlo
