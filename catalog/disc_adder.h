// Adding a disc: a folder or a disc image walked by the engine's own walk,
// with sizes and times, hidden folders included, then written into the
// catalogue in one transaction that holds the write lock only while it
// writes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "platform/core/find_files.h"

namespace tamberlo {

struct AddHooks {
  /// Asked often; true stops the add, which then leaves nothing behind.
  /// While a disc image is read it is also asked from a thread of its own.
  std::function<bool()> stop_requested;
  /// A folder that could not be read; the add goes on without it.
  std::function<void(const std::string& path, int error)> unreadable;
  /// Entries so far and the folder being read, as each folder begins.
  std::function<void(std::int64_t entries, const std::string& folder)> progress;
  /// What a folder (not an image) is read through; the file system when
  /// null. A test passes one that fails where it says.
  DirectoryEnumerator* folders = nullptr;
  /// Records a disc without a single entry all the same; otherwise such a
  /// source (an unmounted drive's empty mount point, most often) is refused.
  bool record_empty = false;
};

struct AddedDisc {
  DiscRecord disc;
  /// What could not be read of a disc image, as one English line; "" when
  /// everything could.
  std::string damage;
};

/// Adds the folder or disc image at source, named name when given. Fails
/// with kOther for a source that is neither or holds nothing (unless
/// hooks.record_empty), kCancelled after a stop; the
/// catalogue is then as it was, as after any other failure.
CatalogResult<AddedDisc> AddDisc(CatalogStore& store, const std::string& source,
                  const std::optional<std::string>& name, const AddHooks& hooks);

}  // namespace tamberlo
