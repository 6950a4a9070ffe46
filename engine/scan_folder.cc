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

  // A folder that is one of its own ancestors (through a link) would repeat
  // the listing down to the last level; it is read as if it could not be.
  FolderId id;
  const bool known = GetFolderId(path, id);
  const bool readable =
      !known || std::find(walk_path_.rbegin(), walk_path_.rend(), id) == walk_path_.rend();
  const OnWalkPath on_path(walk_path_, id, known && readable);

  // try/finally: the finishing step runs once, whether the descent ends or
  // an error passes out through it.
  try {
    if (remaining > 0 && readable) {
      ScopedFind find(enumerator_);
      for (bool more = find.First(path + "*.*", kFolderMask); more; more = find.Next()) {
        const TSearchRec& entry = find.Rec();
        if ((entry.Attr & faDirectory) && !IsDotEntry(entry.Name))
          ScanFolder(path + entry.Name, remaining);
      }
    }
  } catch (...) {
    // The folders under way still write their names as an error passes out.
    FinishFolder(path, remaining, readable);
    throw;
  }
  FinishFolder(path, remaining, readable);
}

void TSearchThread::FinishFolder(const std::string& path, std::int32_t remaining,
                                 bool readable) {
  if (Terminated()) {
    StatusText = kScanInterrupted;
    return;
  }
  if (remaining < 0) return;
  if (readable && !FilesOnly && remaining == 0) {
    ScopedFind find(enumerator_);
    for (bool more = find.First(path + "*.*", kFolderMask); more; more = find.Next()) {
      const TSearchRec& entry = find.Rec();
      if ((entry.Attr & faDirectory) && !IsDotEntry(entry.Name)) Write(UpperCase(entry.Name));
    }
  }
  if (readable && !FoldersOnly) {
    ScopedFind find(enumerator_);
    for (bool more = find.First(path + "*.*", kFileMask); more; more = find.Next()) {
      const std::string& name = find.Rec().Name;
      if (AllFiles || InFilterList(ExtensionOf(name), FilterText))
        Write(StripExtensions ? StripExtension(name) : name);
    }
  }
  Write(kSeparator);
}

}  // namespace tamberlo
