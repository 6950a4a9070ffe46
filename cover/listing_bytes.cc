/*
 * Reads a stream block by block, adding to what the string already holds.
 */
#include "cover/listing_bytes.h"

#include <cerrno>
#include <cstring>

namespace tamberlo::cover {

int ReadListingBytes(std::FILE* file, std::string& bytes) {
  char block[64 * 1024];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.append(block, n);
    if (std::memchr(block, '\0', n) != nullptr) break;
  }
  if (!std::ferror(file)) return 0;
  // EIO replaces an errno of 0, which would read as success.
  return errno != 0 ? errno : EIO;
}

}  // namespace tamberlo::cover
