#pragma once

#include <cstddef>
#include <cstdint>

namespace tamberlo {

class ImageSource {  // the image as the file system sees it: 2048-byte logical sectors
 public:
  virtual ~ImageSource() = default;
  virtual std::uint64_t Size() const = 0;
  virtual std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) = 0;  // count, 0 at end, -1+errno
};

}  // namespace tamberlo
