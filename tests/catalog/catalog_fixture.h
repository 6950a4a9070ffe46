// Catalogues for tests: real SQLite files in a temporary folder, discs
// written straight through the library, and tamberlo-catalog run on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_store.h"
#include "tests/catalog/catalog_must.h"
#include "tests/core/program_outcome.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {

/// An entry of a disc written straight into a catalogue: a path ending in
/// "/" is a folder; its folders come before it.
struct StoredEntry {
  std::string path;
  std::int64_t size = -1;
  std::int64_t mtime = 0;
};

/// The catalogue at path, opened for access; a failure ends the test.
std::unique_ptr<CatalogStore> OpenCatalog(const std::string& path,
                                          CatalogStore::Access access = CatalogStore::Access::kWrite);

/// Writes a disc of entries (in the order given) named name; returns its number.
std::int64_t StoreDisc(CatalogStore& store, const std::string& name,
                       const std::vector<StoredEntry>& entries);

/// Runs tamberlo-catalog with args (after --catalog catalog when not empty).
Outcome RunCatalog(const TempTree& tree, const std::string& catalog,
                   const std::vector<std::string>& args);

/// UTC seconds of a date written YYYY-MM-DD.
std::int64_t Day(const char* date);

}  // namespace tamberlo
