// The discs of a catalogue: listing, looking up, renaming and removing them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"

namespace tamberlo {

/// Calls each for every disc in number order.
CatalogStatus ForEachDisc(CatalogStore& store, const std::function<void(const DiscRecord&)>& each);
/// Disc number, or nothing when there is none.
CatalogResult<std::optional<DiscRecord>> FindDisc(CatalogStore& store, std::int64_t number);
/// False when there is no such disc.
CatalogResult<bool> RenameDisc(CatalogStore& store, std::int64_t number, const std::string& name);
/// Removes the disc and its entries in one transaction; false when there is
/// no such disc.
CatalogResult<bool> RemoveDisc(CatalogStore& store, std::int64_t number);

}  // namespace tamberlo
