// The catalogue's tables and the steps that bring a file of any earlier
// version up to the current one.
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "catalog/catalog_store.h"

namespace tamberlo {

/// PRAGMA application_id of every catalogue: "TmbC".
inline constexpr std::int32_t kCatalogApplicationId = 0x546D6243;
/// PRAGMA user_version this program writes and reads.
inline constexpr int kCatalogSchemaVersion = 4;

/// Brings the schema from version from (0: an empty file) to the current one
/// and stamps it; the caller holds the write transaction. Throws the
/// library's internal CatalogError: for the store's opening alone.
void MigrateSchema(sqlite3* db, int from);

/// Makes every name's key in the trigram index and every disc's names anew
/// with this program's fold, and records the fold; the caller holds the
/// write transaction. A step that changes the fold runs it.
void RebuildFoldedKeys(sqlite3* db);

/// The fold the open catalogue's keys were made with (kNameFoldVersion when
/// they match this program's).
int StoredFold(CatalogStore& store);

}  // namespace tamberlo
