// ExportTree: the walk's events turned into an export writer's, with each
// folder's path inside the listing and its totals. It holds one small record
// per folder on the walk path, so memory does not grow with the tree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "listing_export/export_writer.h"
#include "engine/walk_sink.h"

namespace tamberlo {

class ExportTree : public WalkSink {
 public:
  /// include_root false leaves the listed folder itself out of the entries
  /// (its contents stand at the top), as -R does for the text listing.
  ExportTree(ExportWriter& writer, bool include_root);

  void FolderBegin(const std::string& name, const EntryInfo& info, bool start) override;
  void LastLevelFolder(const std::string& name, const EntryInfo& info) override;
  void File(const std::string& name, const EntryInfo& info) override;
  void FolderUnreadable(const std::string& path, int error) override;
  void FolderEnd(bool complete) override;

  /// After the walk: closes what a stopped walk left open and ends the
  /// writer's output with the whole listing's totals.
  void Finish();

 private:
  struct OpenFolder {
    std::size_t parent_length;  ///< path_'s length before this folder was entered
    bool written;               ///< the writer was told it opened
    ExportTotals totals;
    int error;  ///< the first read error inside it, or 0
  };

  ExportWriter& writer_;
  const bool include_root_;
  bool begun_ = false;
  /// Path of the innermost open folder inside the listing; empty for the
  /// listed folder itself.
  std::string path_;
  std::vector<OpenFolder> open_;
  ExportTotals whole_;
};

}  // namespace tamberlo
