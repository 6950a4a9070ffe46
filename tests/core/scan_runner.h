// Test side of a scan job: an owner that records what reaches it and drains
// the job on the test's thread, and an enumeration that can fail or hold the
// walk at a chosen call.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/search_thread.h"

namespace tamberlo {

/// The separator line as the walk writes it.
inline const std::string kSep = "\n\r";

/// The outcomes a scan can end with.
inline const ScanOutcome kFinished{};
inline const ScanOutcome kInterrupted{ScanOutcome::End::kInterrupted, 0};
inline ScanOutcome FinishedWithUnread(std::size_t folders) {
  return {ScanOutcome::End::kFinished, folders};
}
using Outcomes = std::vector<ScanOutcome>;

/// Shows an outcome in a failed check.
void PrintTo(const ScanOutcome& outcome, std::ostream* out);

class RecordingOwner : public ScanOwner {
 public:
  void WakeUp(TSearchThread& job) override;
  void AddLine(const std::string& line, LineKind kind) override;
  void FolderUnreadable(const std::string& path, int error) override;
  void ScanEnded(const ScanOutcome& outcome) override;

  /// Drains job on this thread at every wake-up until its end-of-scan step
  /// has run, then releases it. A scan that does not end within a minute
  /// fails the test and is abandoned.
  void RunToEnd(std::unique_ptr<TSearchThread> job);

  std::vector<std::string> lines;
  /// The kind of each line, one letter a line: S start header, H folder
  /// header, L last-level folder, F file, | separator.
  std::string kinds;
  /// Each folder that could not be read, as "path: errno value", in order.
  std::vector<std::string> unreadable;
  /// Outcome of every end-of-scan step, in order.
  Outcomes ends;
  /// Set when a line arrived after an end-of-scan step.
  bool line_after_end = false;
  std::atomic<int> wake_ups{0};

 private:
  std::mutex mutex_;
  std::condition_variable woken_cv_;
  bool woken_ = false;
};

struct ScanResult {
  std::vector<std::string> lines;
  ScanOutcome status;
  std::vector<std::string> unreadable;
  std::string kinds;  ///< as RecordingOwner::kinds
};

/// Runs one job to its end and checks that exactly one end-of-scan step came
/// after every line.
ScanResult RunScan(const ScanOptions& options, const std::string& filter_text = "",
                   const ScanSeams& seams = {});

/// Wraps the file system's enumeration: counts directory reads and opened
/// and closed enumerations, fails the read of a chosen folder, throws
/// std::bad_alloc at a chosen call, or holds the walk at a chosen FindFirst
/// until the test releases it. Folders are named by their paths.
class ScriptedEnumerator : public DirectoryEnumerator {
 public:
  /// The FindFirst of path with attr throws; with after_entries > 0 it
  /// opens, and the FindNext after that many entries throws instead.
  void FailAt(const std::string& path, int attr, int after_entries = 0);
  /// The read of path fails with error, as a folder that cannot be opened.
  void FailReadAt(const std::string& path, int error);
  void HoldAt(const std::string& path, int attr);
  /// Test thread: returns once the walk is held.
  void WaitUntilHeld();
  void Release();

  int opened() const { return opened_; }
  int closed() const { return closed_; }
  /// How often each folder was read (read once the walk is over).
  const std::map<std::string, int>& reads() const { return reads_; }

  int ReadFolder(FolderRead& folder) override;
  int FindFirst(FolderRead& folder, int attr, TSearchRec& rec) override;
  int FindNext(TSearchRec& rec) override;
  void FindClose(TSearchRec& rec) override;

 private:
  std::string fail_pattern_;
  int fail_attr_ = -1;
  int fail_after_ = 0;
  std::map<const TSearchRec*, int> armed_;  ///< worker only
  std::string fail_read_path_;
  int fail_read_error_ = 0;

  std::string hold_pattern_;
  int hold_attr_ = -1;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool held_ = false;
  bool released_ = false;

  std::map<std::string, int> reads_;  ///< worker only
  std::atomic<int> opened_{0};
  std::atomic<int> closed_{0};
};

}  // namespace tamberlo
