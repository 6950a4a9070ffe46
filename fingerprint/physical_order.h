// Where a mounted file's bytes begin on its device, as the file system tells
// it, so that files are read in the order they lie on the medium: an optical
// drive pays 80-200 ms for every seek backward.
#pragma once

#include <cstdint>
#include <vector>

namespace tamberlo {

/// The device byte at which the open file fd's first block lies: FIEMAP's
/// first extent, else FIBMAP's first block; -1 when the file system says
/// neither (or the file has no block yet).
std::int64_t PhysicalStart(int fd);

/// Indices of places in the order to read them: by place where it is known
/// (>= 0); a file of unknown place keeps its walk-order neighbour's, so that
/// without any places the walk order stays as it is.
std::vector<std::size_t> ReadingOrder(const std::vector<std::int64_t>& places);

}  // namespace tamberlo
