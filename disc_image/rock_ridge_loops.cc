#include "disc_image/rock_ridge_loops.h"

#include <cstring>

#include "disc_image/image_source.h"

namespace tamberlo {
namespace {

// "CE", its length (28) and version (1); then the block, the offset and the
// length of the area, each as a 32-bit number in both byte orders.
constexpr unsigned char kSignature[] = {'C', 'E', 28, 1};
constexpr std::size_t kEntrySize = 28;
constexpr std::size_t kBlockAt = 4;

std::uint32_t BothByteOrders(const unsigned char* field, bool& consistent) {
  const std::uint32_t little = field[0] | field[1] << 8 | field[2] << 16 |
                               std::uint32_t{field[3]} << 24;
  const std::uint32_t big = std::uint32_t{field[4]} << 24 | field[5] << 16 | field[6] << 8 |
                            field[7];
  consistent = little == big;
  return little;
}

}  // namespace

std::size_t DefuseContinuationLoops(unsigned char* bytes, std::size_t n, std::uint64_t at) {
  std::size_t defused = 0;
  const unsigned char* end = bytes + n;
  for (unsigned char* p = bytes; end - p >= static_cast<std::ptrdiff_t>(kEntrySize);) {
    auto* found = static_cast<unsigned char*>(
        memmem(p, static_cast<std::size_t>(end - p), kSignature, sizeof kSignature));
    if (found == nullptr || end - found < static_cast<std::ptrdiff_t>(kEntrySize)) break;
    bool consistent = false;
    const std::uint64_t block = BothByteOrders(found + kBlockAt, consistent);
    const std::uint64_t own_block =
        (at + static_cast<std::uint64_t>(found - bytes)) / kLogicalSector;
    if (consistent && block == own_block) {
      // Still two capitals, so that the entries after it are read on.
      found[0] = 'X';
      found[1] = 'X';
      ++defused;
    }
    p = found + 1;
  }
  return defused;
}

}  // namespace tamberlo
