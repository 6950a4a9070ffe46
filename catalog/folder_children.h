// A catalogued disc read one folder at a time, as a tree that opens on
// demand shows it: a folder's children in the listing's order (folders
// first, then files, each by the listing's name order), each folder with
// the totals of what the listing shows below it. Hidden folders are left
// out with all they hold, and folders of one name in one folder are one
// folder, as `tamberlo-catalog show` has them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"

namespace tamberlo {

/// What a folder holds, all levels down.
struct FolderTotals {
  std::int64_t folders = 0;
  std::int64_t files = 0;
  /// The files' bytes; a folder's own size never counts.
  std::int64_t bytes = 0;
};

struct FolderChild {
  /// The entry's id; a folder stored more than once under one name has all
  /// its ids, the first one first.
  std::vector<std::int64_t> ids;
  std::string name;
  bool folder = false;
  /// A file's size, -1 when not known; a folder's is inside.bytes.
  std::int64_t size = -1;
  std::int64_t mtime = 0;
  /// A folder's contents; zero for a file.
  FolderTotals inside;
};

struct FolderChildren {
  std::vector<FolderChild> children;
  /// Everything below the folder read.
  FolderTotals totals;
};

/// The children of the folder whose ids are folder on disc; empty folder
/// for the disc's top. Reads the folder's part of the disc once, in id
/// order: a folder's entries follow it, so it costs what the folder holds.
CatalogResult<FolderChildren> ReadFolderChildren(CatalogStore& store, const DiscRecord& disc,
                                                 const std::vector<std::int64_t>& folder);

/// The folders opened on the way to an entry, from the disc's top down.
struct PathChildren {
  /// levels[0] is the top's children; levels[i + 1] those of the child at
  /// steps[i] of levels[i].
  std::vector<FolderChildren> levels;
  /// On each level, the child the path goes through; the last one is the
  /// entry itself. Fewer steps than names when part of the path is not
  /// shown (an entry in a hidden folder).
  std::vector<std::size_t> steps;
  /// The names of the path above levels[0]: those the caller holds.
  std::size_t first = 0;
};

/// Where a way down starts: the folder reached by the path's first names,
/// whose way the caller holds already (none: the disc's top).
struct WayStart {
  std::size_t names = 0;
  /// That folder's ids; empty for the disc's top.
  std::vector<std::int64_t> ids;
};

/// Reads the way down to path ("/a/b/c.txt", a folder's ending with "/")
/// on disc, one level a name, from start on.
CatalogResult<PathChildren> ReadPathChildren(CatalogStore& store, const DiscRecord& disc,
                                             const std::string& path, const WayStart& start = {});

/// The names of path, and whether it is a folder's (ends with "/").
std::vector<std::string_view> PathNames(std::string_view path, bool& folder);

}  // namespace tamberlo
