// Whether a disc is already in the catalogue: same label, same tree of names
// and sizes. Only discs whose label matches are compared, so a new disc
// costs one look at the disc list; a match costs one more read of the
// disc's folders, which is what tells a second copy from a new disc that
// happens to share a label.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"

namespace tamberlo {

/// The number of a catalogued disc that is the disc at source (a block
/// device or an image), or nothing. A read cut short by stop, a damaged disc
/// and a disc with files of no known size (audio tracks) find nothing.
CatalogResult<std::optional<std::int64_t>> FindSameDisc(CatalogStore& store, const std::string& source,
                                                        const std::atomic<bool>& stop);

}  // namespace tamberlo
