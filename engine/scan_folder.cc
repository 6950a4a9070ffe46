// The folder walk of a scan job: one block per walked folder, its subfolders'
// blocks first, then its own names, then the separator line.
#include <algorithm>

#include "engine/search_thread.h"
#include "platform/core/checked_int.h"
#include "platform/core/strings.h"

namespace tamberlo {
namespace {

// LF then CR, on purpose and not a misspelt CR LF: this is the listing
// format's block end, a line of its own that the saved text follows with CR LF
// like any other line (LF CR CR LF). The pane stores it as one empty line.
const char kSeparator[] = "\n\r";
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

void TSearchThread::ScanFolder(std::string path, std::int32_t levels) {
  if (Terminated()) return;
  path = AddTrailingBackslash(path);
  if (!FilesOnly && IncludeRoot) Write(UpperCase(LastFolderName(path)));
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
          ScanFolder(path + entry.Name, remaining);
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
        Write(StripExtensions ? StripExtension(name) : name);
    }
  }
  Write(kSeparator);
}

}  // namespace tamberlo
