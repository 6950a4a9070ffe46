#include "cover/folder_scan.h"

#include <condition_variable>
#include <mutex>

#include "cover_layout/listing_text.h"
#include "cover_layout/listing_title.h"
#include "engine/listing_lines.h"
#include "platform/core/current_folder.h"
#include "platform/core/strings.h"

namespace tamberlo::cover {
namespace {

/// Collects the lines on the thread that waits for the job: the worker's
/// wake-up only sets a flag under the lock, and Drain runs here.
class CollectingOwner : public ScanOwner {
 public:
  explicit CollectingOwner(ScannedFolder& folder) : folder_(folder) {}

  void WakeUp(TSearchThread&) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    wake_.notify_one();
  }
  void AddLine(const std::string& line, tamberlo::LineKind kind) override {
    folder_.lines.push_back(line);
    folder_.kinds.push_back(kind);
  }
  void FolderUnreadable(const std::string& path, int error) override {
    folder_.unreadable.emplace_back(path, error);
  }
  void ScanEnded(const ScanOutcome&) override {}

  /// Drains job until its end-of-scan step has run and it is gone.
  void Run(const std::unique_ptr<TSearchThread>& job) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return woken_; });
        woken_ = false;
      }
      if (job->Drain()) return;
    }
  }

 private:
  ScannedFolder& folder_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;  ///< guarded by mutex_
};

}  // namespace

std::string FolderTitle(const std::string& path) {
  if (path.empty()) return std::string(kUntitled);
  const std::string name = StartFolderName(path, CurrentFolder());
  return name.empty() ? std::string(kUntitled) : DisplayText(name);
}

ScannedFolder ScanFolder(const ScanOptions& options, const std::vector<std::string>& extensions,
                         DirectoryEnumerator* enumerator) {
  ScannedFolder folder;
  CollectingOwner owner(folder);
  owner.Run(TSearchThread::Create(options, ListText(extensions), owner, {.enumerator = enumerator}));
  // The walk heads the listing with the start folder's name exactly then.
  folder.start_header = options.IncludeRoot && !options.FilesOnly && !folder.lines.empty();
  return folder;
}

}  // namespace tamberlo::cover
