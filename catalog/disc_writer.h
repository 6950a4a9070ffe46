// DiscWriter: one disc written into the catalogue in one transaction. The
// entries go in as the walk finds them; nothing is visible to anyone else
// until Commit, and a writer dropped before it (a failure, a stop, a crash)
// leaves the catalogue as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"

namespace tamberlo {

/// The parent of an entry at the top of its disc.
inline constexpr std::int64_t kDiscTop = 0;

class DiscWriter {
 public:
  /// Takes the catalogue's write lock, waiting for another writer as long as
  /// it takes (or until the store's stop flag is set).
  static CatalogResult<std::unique_ptr<DiscWriter>> Begin(CatalogStore& store);
  ~DiscWriter();
  DiscWriter(const DiscWriter&) = delete;
  DiscWriter& operator=(const DiscWriter&) = delete;

  /// Adds an entry below parent (kDiscTop or a folder's id) and returns its
  /// id. size is -1 when not known; sizes count towards the disc's bytes
  /// only for files. After a failure the writer is only fit to be dropped.
  CatalogResult<std::int64_t> Add(std::int64_t parent, std::string_view name, bool folder,
                                  std::int64_t size, std::int64_t mtime);

  /// Writes the disc record (its number, entries and totals filled in here)
  /// and commits; returns the record as stored.
  CatalogResult<DiscRecord> Commit(DiscRecord disc);

 private:
  class Rows;
  explicit DiscWriter(std::unique_ptr<Rows> rows);
  std::unique_ptr<Rows> rows_;
};

}  // namespace tamberlo
