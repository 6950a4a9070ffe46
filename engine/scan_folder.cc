// The folder walk of a scan job: one block per walked folder, its subfolders'
// blocks first, then its own names, then the separator line.
#include <algorithm>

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

/// Keeps a folder on the walk path for as long as the walk is inside it.
class OnWalkPath {
 public:
  OnWalkPath(std::vector<FolderId>& path, const FolderId& id, bool enter)
      : path_(path), entered_(enter) {
    if (entered_) path_.push_back(id);
  }
  ~OnWalkPath() {
    if (entered_) path_.pop_back();
  }
  OnWalkPath(const OnWalkPath&) = delete;
  OnWalkPath& operator=(const OnWalkPath&) = delete;

 private:
  std::vector<FolderId>& path_;
  bool entered_;
};

}  // namespace

void TSearchThread::ScanStart() {
  ScanFolder(StartFolder, StartFolderName(StartFolder, CurrentFolder()), Levels, true);
}

void TSearchThread::ScanFolder(std::string path, const std::string& name, std::int32_t levels,
                               bool start) {
  if (Terminated()) return;
  path = AddTrailingBackslash(path);
  // The option drops the start folder's own name only: the blocks below
  // need their headers to say where their files belong.
  if (!FilesOnly && (IncludeRoot || !start)) Write(UpperCase(name));
  const std::int32_t remaining = CheckedDec(levels);
  // Lines formed so far reach the owner before the worker may block on the
  // file system, unless a wake-up went a moment ago.
  WakeBeforeRead();

  // A folder that is one of its own ancestors (through a link) would repeat
  // the listing down to the last level; it is read as if it could not be.
  FolderId id;
  const bool known = GetFolderId(path, id);
  const bool readable =
      !known || std::find(walk_path_.rbegin(), walk_path_.rend(), id) == walk_path_.rend();
  const OnWalkPath on_path(walk_path_, id, known && readable);

  // One read of the folder serves the descent and the finishing step; it is
  // made by the first of them that enumerates the folder.
  FolderRead folder(path + "*.*");

  // try/finally: the finishing step runs once, whether the descent ends or
  // an error passes out through it.
  try {
    if (remaining > 0 && readable) {
      ScopedFind find(enumerator_, folder);
      for (bool more = find.First(kFolderMask); more; more = find.Next()) {
        const TSearchRec& entry = find.Rec();
        if ((entry.Attr & faDirectory) && !IsDotEntry(entry.Name))
          ScanFolder(path + entry.Name, entry.Name, remaining, false);
      }
    }
  } catch (...) {
    // The folders under way still write their names as an error passes out.
    FinishFolder(folder, remaining, readable);
    throw;
  }
  FinishFolder(folder, remaining, readable);
}

void TSearchThread::FinishFolder(FolderRead& folder, std::int32_t remaining, bool readable) {
  if (Terminated()) {
    StatusText = kScanInterrupted;
    return;
  }
  if (remaining < 0) return;
  if (readable && !FilesOnly && remaining == 0) {
    ScopedFind find(enumerator_, folder);
    for (bool more = find.First(kFolderMask); more; more = find.Next()) {
      const TSearchRec& entry = find.Rec();
      if ((entry.Attr & faDirectory) && !IsDotEntry(entry.Name)) Write(UpperCase(entry.Name));
    }
  }
  if (readable && !FoldersOnly) {
    ScopedFind find(enumerator_, folder);
    for (bool more = find.First(kFileMask); more; more = find.Next()) {
      const std::string& name = find.Rec().Name;
      if (AllFiles || InFilterList(ExtensionOf(name), FilterText))
        Write(FileLine(name, StripExtensions));
    }
  }
  Write(std::string(kListingSeparator));
}

}  // namespace tamberlo
