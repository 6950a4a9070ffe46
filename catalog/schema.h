// The catalogue's tables and the steps that bring a file of any earlier
// version up to the current one.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace tamberlo {

/// PRAGMA application_id of every catalogue: "TmbC".
inline constexpr std::int32_t kCatalogApplicationId = 0x546D6243;
/// PRAGMA user_version this program writes and reads.
inline constexpr int kCatalogSchemaVersion = 2;

/// Brings the schema from version from (0: an empty file) to the current one
/// and stamps it; the caller holds the write transaction. Throws the
/// library's internal CatalogError: for the store's opening alone.
void MigrateSchema(sqlite3* db, int from);

}  // namespace tamberlo
