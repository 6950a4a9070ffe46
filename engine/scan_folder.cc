// The folder walk of a scan job: one block per walked folder, its subfolders'
// blocks first, then its own names, then the separator line.
#include <cerrno>
#include <cstdint>

#include "engine/listing_lines.h"
#include "engine/search_thread.h"
#include "platform/core/checked_int.h"
#include "platform/core/current_folder.h"
#include "platform/core/listing_format.h"
#include "platform/core/strings.h"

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

void TSearchThread::ScanStart() {
  FolderRead start(Options.StartFolder);
  ScanFolder(start, StartFolderName(Options.StartFolder, CurrentFolder()), Options.Levels,
             Reached::kStart);
}

void TSearchThread::ScanFolder(FolderRead& folder, const std::string& name, std::int32_t levels,
                               Reached reached) {
  if (Terminated()) return;
  const bool start = reached == Reached::kStart;
  // The option drops the start folder's own name only: the blocks below
  // need their headers to say where their files belong.
  if (!Options.FilesOnly && (Options.IncludeRoot || !start))
    Write(UpperCase(name), start ? LineKind::kStartHeader : LineKind::kFolderHeader);
  const std::int32_t remaining = CheckedDec(levels);
  // Lines formed so far reach the owner before the worker may block on the
  // file system, unless a wake-up went a moment ago.
  WakeBeforeRead();
  const bool listed = ReadToList(folder, remaining, reached);
  const OnWalkPath on_path(walk_path_, folder, listed);

  // try/finally: the finishing step runs once, whether the descent ends or
  // an error passes out through it.
  try {
    if (remaining > 0 && listed) {
      ScopedFind find(enumerator_, folder);
      for (bool more = find.First(kFolderMask); more; more = find.Next()) {
        const TSearchRec& entry = find.Rec();
        if (!(entry.Attr & faDirectory) || IsDotEntry(entry.Name)) continue;
        const bool link = (entry.Attr & faSymLink) != 0;
        FolderRead subfolder(folder, entry.Name, link);
        ScanFolder(subfolder, entry.Name, remaining, link ? Reached::kLink : Reached::kSubfolder);
      }
    }
  } catch (...) {
    // The folders under way still write their names as an error passes out.
    FinishFolder(folder, remaining, listed);
    throw;
  }
  FinishFolder(folder, remaining, listed);
}

// Reads the folder when anything of it is to be listed, and says whether its
// entries are. One read serves the descent and the finishing step.
bool TSearchThread::ReadToList(FolderRead& folder, std::int32_t remaining, Reached reached) {
  // A stop request that came while the header was handed over spares the
  // read: the finishing step will write nothing.
  if (Terminated() || remaining < 0) return false;
  if (remaining == 0 && Options.FoldersOnly && Options.FilesOnly) return false;
  // Levels - remaining - 1 is the folder's depth below the start folder.
  if (static_cast<std::int64_t>(Options.Levels) - remaining > max_depth_) {
    ReportUnreadable(folder, ENAMETOOLONG);
    return false;
  }
  folder.keep_open = remaining > 0;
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

void TSearchThread::FinishFolder(FolderRead& folder, std::int32_t remaining, bool listed) {
  if (Terminated()) {
    StatusText = kScanInterrupted;
    return;
  }
  if (remaining < 0) return;
  if (listed && !Options.FilesOnly && remaining == 0) {
    ScopedFind find(enumerator_, folder);
    for (bool more = find.First(kFolderMask); more; more = find.Next()) {
      const TSearchRec& entry = find.Rec();
      if ((entry.Attr & faDirectory) && !IsDotEntry(entry.Name))
        Write(UpperCase(entry.Name), LineKind::kLastLevelFolder);
    }
  }
  if (listed && !Options.FoldersOnly) {
    ScopedFind find(enumerator_, folder);
    for (bool more = find.First(kFileMask); more; more = find.Next()) {
      const std::string& name = find.Rec().Name;
      if (Options.AllFiles || InFilterList(ExtensionOf(name), FilterText))
        Write(FileLine(name, Options.StripExtensions), LineKind::kFile);
    }
  }
  Write(std::string(kListingSeparator), LineKind::kSeparator);
}

}  // namespace tamberlo
