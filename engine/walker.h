// Walker: the folder walk of a scan, with no thread of its own. It reads
// folders only through its enumerator and tells its sink what it finds. It
// keeps the folders it is inside on a list of its own rather than nesting a
// call per level, so that no tree, however deep, can exhaust the stack.
//
// Against the first sketch of this interface: FolderBegin comes before the
// folder is read (so that its header reaches the owner before the read may
// block) and so carries no "listed" flag: a folder whose entries are not
// walked (a loop) simply has none before its FolderEnd; FolderEnd says
// whether the block is complete, and BeforeFolderRead marks where the walk
// may block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/scan_options.h"
#include "engine/walk_sink.h"
#include "platform/core/find_files.h"

namespace tamberlo {

class Walker {
 public:
  /// filter_text is the Extension filter list's whole text (used unless
  /// options.AllFiles). With with_info, every entry reported carries its
  /// size and time; without, none is read and the walk costs what it did.
  Walker(const ScanOptions& options, std::string filter_text, DirectoryEnumerator& enumerator,
         WalkSink& sink, bool with_info = false);
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  /// Walks from options.StartFolder. stop_requested is polled before each
  /// folder, before each read and before each block's end; once it is true
  /// the walk ends its blocks incomplete and returns. An error from the
  /// enumerator or the sink passes out after the blocks under way have had
  /// their finishing steps.
  void Run(const std::function<bool()>& stop_requested);

  /// Folders reported unreadable so far.
  std::size_t Unreadable() const { return unreadable_; }
  /// True when a stop request cut the walk short.
  bool Interrupted() const { return interrupted_; }

  /// The deepest folder below the start folder that the walk enters; a
  /// deeper one is reported unreadable (ENAMETOOLONG). Each level the walk
  /// is inside holds a small record and, below the first few, no descriptor.
  static constexpr std::int64_t kMaxDepth = 250'000;

 private:
  enum class Reached { kStart, kSubfolder, kLink };
  struct Level;
  /// Begins the block of the folder just put at the end of path: false when
  /// a stop came first and the folder is to be dropped without a block.
  bool Enter(Level& level, const std::string& name, const EntryInfo& info, std::int32_t levels,
             Reached reached);
  /// Puts the next subfolder of the innermost folder on path and begins it:
  /// false when none is left.
  bool Descend(std::deque<Level>& path);
  bool ReadToList(FolderRead& folder, std::int32_t remaining, Reached reached);
  void FinishFolder(FolderRead& folder, std::int32_t remaining, bool listed);
  void ReportUnreadable(const FolderRead& folder, int error);
  bool Stopped();

  const ScanOptions options_;
  const std::string filter_text_;
  DirectoryEnumerator& enumerator_;
  WalkSink& sink_;
  const bool with_info_;
  const std::function<bool()>* stop_requested_ = nullptr;
  /// Folders on the current walk path; a subfolder found among them would
  /// repeat the listing, so it is not listed.
  std::unordered_set<FolderId, FolderIdHash> walk_path_;
  /// Folders walked through a symbolic link so far; another link to one of
  /// them is not walked again, which bounds the walk.
  std::unordered_set<FolderId, FolderIdHash> link_targets_;
  std::size_t unreadable_ = 0;
  bool interrupted_ = false;
};

}  // namespace tamberlo
