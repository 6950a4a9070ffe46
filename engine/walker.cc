// The folder walk: one block per walked folder, its subfolders' blocks
// first, then its own names, then the block's end.
#include "engine/walker.h"

#include <cerrno>
#include <exception>
#include <optional>
#include <utility>

#include "engine/listing_lines.h"
#include "engine/name_helpers.h"
#include "platform/core/checked_int.h"
#include "platform/core/current_folder.h"

namespace tamberlo {
namespace {

constexpr int kFolderMask = faDirectory;
// faSymLink (64) plays no part in which entries are yielded; with hidden and
// system in the mask, hidden and system files are listed.
constexpr int kFileMask = faSymLink | faSysFile | faHidden;

/// Keeps a listed folder on the walk path for as long as the walk is inside it.
class OnWalkPath {
 public:
  OnWalkPath(std::unordered_set<FolderId, FolderIdHash>& path, const FolderRead& folder,
             bool listed)
      : path_(path), entered_(listed && folder.Id(id_)) {
    if (entered_) path_.insert(id_);
  }
  ~OnWalkPath() {
    if (entered_) path_.erase(id_);
  }
  OnWalkPath(const OnWalkPath&) = delete;
  OnWalkPath& operator=(const OnWalkPath&) = delete;

 private:
  std::unordered_set<FolderId, FolderIdHash>& path_;
  FolderId id_;
  bool entered_;
};

}  // namespace

/// A folder the walk is inside: its read, its place on the walk path and
/// the enumeration of its subfolders under way. Its members end in the order
/// that a nested call's locals did: the enumeration, the place on the walk
/// path, then the read (which gives its parent back its descriptor).
struct Walker::Level {
  explicit Level(const std::string& start) : folder(start) {}
  Level(FolderRead& parent, const std::string& name, bool link) : folder(parent, name, link) {}

  FolderRead folder;
  std::int32_t remaining = 0;
  bool listed = false;
  /// Subfolders are still to be walked.
  bool descending = false;
  std::optional<OnWalkPath> on_path;
  std::optional<ScopedFind> subfolders;
};

Walker::Walker(const ScanOptions& options, std::string filter_text,
               DirectoryEnumerator& enumerator, WalkSink& sink, bool with_info)
    : options_(options),
      filter_text_(std::move(filter_text)),
      enumerator_(enumerator),
      sink_(sink),
      with_info_(with_info) {}

// Each folder's block ends once its subfolders' blocks have; an error ends
// the descent, and every folder under way still has its finishing step, the
// innermost first, before the error passes out (a later error in place of
// an earlier one, as it would leave a nested call's catch).
void Walker::Run(const std::function<bool()>& stop_requested) {
  stop_requested_ = &stop_requested;
  std::deque<Level> path;
  path.emplace_back(options_.StartFolder);
  if (!Enter(path.back(), StartFolderName(options_.StartFolder, CurrentFolder()), EntryInfo{},
             options_.Levels, Reached::kStart))
    return;
  std::exception_ptr error;
  while (!path.empty()) {
    Level& level = path.back();
    if (!error && level.descending) {
      try {
        if (Descend(path)) continue;
      } catch (...) {
        error = std::current_exception();
      }
    }
    level.subfolders.reset();
    try {
      FinishFolder(level.folder, level.remaining, level.listed);
    } catch (...) {
      error = std::current_exception();
    }
    path.pop_back();
  }
  if (error) std::rethrow_exception(error);
}

bool Walker::Stopped() {
  return stop_requested_ != nullptr && *stop_requested_ && (*stop_requested_)();
}

bool Walker::Enter(Level& level, const std::string& name, const EntryInfo& info,
                   std::int32_t levels, Reached reached) {
  if (Stopped()) return false;
  sink_.FolderBegin(name, info, reached == Reached::kStart);
  level.remaining = CheckedDec(levels);
  // What the sink holds so far may go on before the walk blocks on the
  // file system.
  sink_.BeforeFolderRead();
  level.listed = ReadToList(level.folder, level.remaining, reached);
  level.on_path.emplace(walk_path_, level.folder, level.listed);
  level.descending = level.remaining > 0 && level.listed;
  return true;
}

bool Walker::Descend(std::deque<Level>& path) {
  Level& level = path.back();
  bool more = level.subfolders ? level.subfolders->Next()
                               : level.subfolders.emplace(enumerator_, level.folder).First(kFolderMask);
  for (; more; more = level.subfolders->Next()) {
    const TSearchRec& entry = level.subfolders->Rec();
    if (!(entry.Attr & faDirectory) || IsDotEntry(entry.Name)) continue;
    const bool link = (entry.Attr & faSymLink) != 0;
    Level& subfolder = path.emplace_back(level.folder, entry.Name, link);
    try {
      // A stop before it begins drops it; its siblings are dropped the same way.
      if (!Enter(subfolder, entry.Name, entry.Info, level.remaining,
                 link ? Reached::kLink : Reached::kSubfolder))
        path.pop_back();
    } catch (...) {
      // An error while it is begun and read ends no block of its own (as
      // the block's end is the finishing step, which has not yet run).
      path.pop_back();
      throw;
    }
    return true;
  }
  level.descending = false;
  return false;
}

// Reads the folder when anything of it is to be listed, and says whether its
// entries are. One read serves the descent and the finishing step.
bool Walker::ReadToList(FolderRead& folder, std::int32_t remaining, Reached reached) {
  // A stop request that came while the header was handed over spares the
  // read: the finishing step will report nothing.
  if (Stopped() || remaining < 0) return false;
  if (remaining == 0 && options_.FoldersOnly && options_.FilesOnly) return false;
  // Levels - remaining - 1 is the folder's depth below the start folder.
  if (static_cast<std::int64_t>(options_.Levels) - remaining > kMaxDepth) {
    ReportUnreadable(folder, ENAMETOOLONG);
    return false;
  }
  folder.keep_open = remaining > 0;
  folder.with_info = with_info_;
  if (const int error = enumerator_.ReadFolder(folder)) ReportUnreadable(folder, error);
  FolderId id;
  if (!folder.Id(id)) return true;
  // A folder that is one of its own ancestors (through a link) would repeat
  // the listing down to the last level, and links that lead to one folder
  // again and again (each /proc/N/root) would multiply the walk: such a
  // folder is named, but its block stays empty.
  if (walk_path_.contains(id)) return false;
  return reached != Reached::kLink || link_targets_.insert(id).second;
}

void Walker::FinishFolder(FolderRead& folder, std::int32_t remaining, bool listed) {
  if (Stopped()) {
    interrupted_ = true;
    sink_.FolderEnd(false);
    return;
  }
  if (remaining < 0) {
    sink_.FolderEnd(false);
    return;
  }
  if (listed && !options_.FilesOnly && remaining == 0) {
    ScopedFind find(enumerator_, folder);
    for (bool more = find.First(kFolderMask); more; more = find.Next()) {
      const TSearchRec& entry = find.Rec();
      if ((entry.Attr & faDirectory) && !IsDotEntry(entry.Name))
        sink_.LastLevelFolder(entry.Name, entry.Info);
    }
  }
  if (listed && !options_.FoldersOnly) {
    ScopedFind find(enumerator_, folder);
    for (bool more = find.First(kFileMask); more; more = find.Next()) {
      const TSearchRec& entry = find.Rec();
      if (options_.AllFiles || InFilterList(ExtensionOf(entry.Name), filter_text_))
        sink_.File(entry.Name, entry.Info);
    }
  }
  sink_.FolderEnd(true);
}

void Walker::ReportUnreadable(const FolderRead& folder, int error) {
  ++unreadable_;
  sink_.FolderUnreadable(folder.Path(), error);
}

}  // namespace tamberlo
