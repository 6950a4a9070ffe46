// What the listing's export formats are told of a walk, in the walk's order:
// a walked folder opens, its subfolders' blocks follow, then its last-level
// folders and files, then it closes with its totals.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/walk_sink.h"

namespace tamberlo {

/// One entry of an exported listing.
struct ExportEntry {
  std::string_view name;    ///< the file system's bytes, whole (extension kept)
  /// Path of the folder that holds it inside the listed folder: empty for the
  /// start folder's own entries ("/" + name is theirs), else "/A/B".
  std::string_view parent;
  const EntryInfo& info;
  bool start = false;       ///< the listed folder itself
};

/// Everything under a folder, or under the whole listing.
struct ExportTotals {
  std::int64_t files = 0;
  std::int64_t directories = 0;
  std::int64_t bytes = 0;   ///< of the files
  std::int64_t errors = 0;  ///< folders that could not be read
};

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  /// Before anything else, with the listed folder's name (the disc's label).
  virtual void Begin(std::string_view title) = 0;
  virtual void FolderOpen(const ExportEntry& folder) = 0;
  /// A folder at the last level: named, not walked.
  virtual void LastLevelFolder(const ExportEntry& folder) = 0;
  virtual void File(const ExportEntry& file) = 0;
  /// Closes the folder opened last; error is 0, or the errno value of why it
  /// could not be read (to its end).
  virtual void FolderClose(const ExportTotals& totals, int error) = 0;
  /// After everything, with the whole listing's totals.
  virtual void End(const ExportTotals& whole) = 0;
};

}  // namespace tamberlo
