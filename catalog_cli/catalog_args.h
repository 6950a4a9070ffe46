// Command line of tamberlo-catalog: the catalogue, the command and what it
// asks for, or the one-line description of what is wrong with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/entry_query.h"
#include "engine/scan_args.h"
#include "listing_export/export_format.h"

namespace tamberlo {

enum class CatalogCommand { kNone, kAdd, kDiscs, kFind, kShow, kRename, kRemove, kWatch };

struct CatalogArgs {
  /// Unset: the default catalogue. Set but empty names no file.
  std::optional<std::string> catalog;
  /// --wait: how long to wait for another program's lock; unset: for good.
  std::optional<std::int64_t> wait_seconds;
  CatalogCommand command = CatalogCommand::kNone;
  bool help = false;
  bool version = false;
  /// add: the name given with --name, and the folders and images.
  std::optional<std::string> name;
  std::vector<std::string> sources;
  /// add --empty: an empty source is recorded, not refused.
  bool record_empty = false;
  /// find
  EntryQuery query;
  bool long_format = false;
  /// show: the listing's options (StartFolder unused), and its format.
  ScanArgs listing;
  ExportFormat format = ExportFormat::kText;
  /// show, rename, remove
  std::int64_t disc = 0;
  /// rename
  std::string new_name;
  /// watch: eject each disc once done; add a disc already catalogued again.
  bool eject = false;
  bool again = false;
};

extern const char kCatalogUsage[];

/// Fills args from argv; on a bad command line returns false with error set.
bool ParseCatalogArgs(int argc, const char* const* argv, CatalogArgs& args, std::string& error);

}  // namespace tamberlo
