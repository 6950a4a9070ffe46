// ScanFolder: a folder listed through the engine's scan job, as tamberlo-list
// would list it, for a cover made straight from the folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/search_thread.h"
#include "platform/core/listing_format.h"

namespace tamberlo::cover {

struct ScannedFolder {
  std::vector<std::string> lines;  ///< the listing's lines, bytes unchanged
  /// Each line's kind as the walk told it; empty while the walk tells none.
  std::vector<tamberlo::LineKind> kinds;
  /// Whether the walk wrote the start folder's name as the first line.
  bool start_header = false;
  /// The folders that could not be opened or read to their end, each with
  /// its errno value; their blocks hold what was read.
  std::vector<std::pair<std::string, int>> unreadable;
};

/// The title of a cover of the folder at path: the name the walk gives the
/// start folder ("." and ".." read from the current folder), shown as
/// UTF-8; "Без названия" for the root or no path at all.
std::string FolderTitle(const std::string& path);

/// Runs the scan on its worker thread and collects every line on this one.
/// Throws the engine's Exception when no scan can start.
/// With enumerator, the folders are read through it (a disc image's).
ScannedFolder ScanFolder(const ScanOptions& options, const std::vector<std::string>& extensions,
                         DirectoryEnumerator* enumerator = nullptr);

}  // namespace tamberlo::cover
