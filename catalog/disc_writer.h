// DiscWriter: one disc written into the catalogue in one transaction. The
// entries go in as the walk finds them; nothing is visible to anyone else
// until Commit, and a writer dropped before it (an error, a stop, a crash)
// leaves the catalogue as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "catalog/sqlite_statement.h"

namespace tamberlo {

/// The parent of an entry at the top of its disc.
inline constexpr std::int64_t kDiscTop = 0;

class DiscWriter {
 public:
  /// Takes the catalogue's write lock, waiting for another writer as long as
  /// it takes (or until the store's stop flag is set). Throws CatalogError.
  explicit DiscWriter(CatalogStore& store);

  /// Adds an entry below parent (kDiscTop or a folder's id) and returns its
  /// id. size is -1 when not known; sizes count towards the disc's bytes
  /// only for files.
  std::int64_t Add(std::int64_t parent, std::string_view name, bool folder, std::int64_t size,
                   std::int64_t mtime);

  /// Writes the disc record (its number, entries and totals filled in here)
  /// and commits; returns the record as stored.
  DiscRecord Commit(DiscRecord disc);

 private:
  CatalogStore& store_;
  WriteTransaction transaction_;
  Statement insert_entry_;
  Statement insert_name_;
  std::int64_t first_ = 0;
  std::int64_t next_ = 0;
  std::int64_t folders_ = 0;
  std::int64_t files_ = 0;
  std::int64_t bytes_ = 0;
  /// The names so far, as disc_names keeps them.
  std::string names_;
};

}  // namespace tamberlo
