// The discs table read inside the library, where an error is thrown as the
// internal CatalogError: the public calls of disc_list.h and the queries are
// built on these.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"

namespace tamberlo {

/// Calls each for every disc in number order.
void ReadEachDisc(CatalogStore& store, const std::function<void(const DiscRecord&)>& each);
/// Disc number, or nothing when there is none.
std::optional<DiscRecord> ReadDisc(CatalogStore& store, std::int64_t number);

}  // namespace tamberlo
