/*
 * Runs a scan job from the test's own thread and scripts the enumeration beneath it. RunScan
 * creates the job; RunToEnd sleeps until WakeUp sets a flag, then calls DrainScan, round after
 * round, until the scan has ended. ScriptedEnumerator forwards to DirectoryEnumerator unless a
 * chosen call has to fail, throw or wait. Its FailAt, FailReadAt and HoldAt take no lock, so call
 * them before the job starts.
 */
#include "tests/core/scan_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>

namespace tamberlo {

void RecordingOwner::WakeUp(TSearchThread&) {
  ++wake_ups;
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  woken_cv_.notify_one();
}

void RecordingOwner::AddLine(const std::string& line, LineKind kind) {
  if (!ends.empty()) line_after_end = true;
  lines.push_back(line);
  // Indexed by the value of kind, so the letters must keep the order of LineKind.
  static constexpr char kLetters[] = {'S', 'H', 'L', 'F', '|'};
  kinds += kLetters[static_cast<int>(kind)];
}

void RecordingOwner::FolderUnreadable(const std::string& path, int error) {
  unreadable.push_back(path + ": " + std::to_string(error));
}

void RecordingOwner::ScanEnded(const ScanOutcome& outcome) { ends.push_back(outcome); }

void PrintTo(const ScanOutcome& outcome, std::ostream* out) {
  *out << (outcome.Finished() ? "finished" : "interrupted") << ", "
       << outcome.unreadable_folders << " folders not read";
}

void RecordingOwner::RunToEnd(std::unique_ptr<TSearchThread> job) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // A guard against a hang, not a timing: a lost wake-up fails here.
      if (!woken_cv_.wait_for(lock, std::chrono::minutes(1), [this] { return woken_; })) {
        ADD_FAILURE() << "the scan did not end";
        lock.unlock();
        job->Abandon();
        return;
      }
      // Cleared before the drain, not after: a wake-up that arrives during DrainScan sets it again
      // and brings another round.
      woken_ = false;
    }
    if (DrainScan(job)) {
      if (job) ADD_FAILURE() << "an ended job was not released";
      return;
    }
  }
}

ScanResult RunScan(const ScanOptions& options, const std::string& filter_text,
                   const ScanSeams& seams) {
  RecordingOwner owner;
  owner.RunToEnd(TSearchThread::Create(options, filter_text, owner, seams));
  EXPECT_EQ(owner.ends.size(), 1u);
  EXPECT_FALSE(owner.line_after_end);
  // ends is empty when RunToEnd gave up, and back() may not be called then.
  return {owner.lines, owner.ends.empty() ? ScanOutcome{} : owner.ends.back(), owner.unreadable,
          owner.kinds};
}

void ScriptedEnumerator::FailAt(const std::string& path, int attr, int after_entries) {
  fail_pattern_ = path;
  fail_attr_ = attr;
  fail_after_ = after_entries;
}

void ScriptedEnumerator::FailReadAt(const std::string& path, int error) {
  fail_read_path_ = path;
  fail_read_error_ = error;
}

void ScriptedEnumerator::HoldAt(const std::string& path, int attr) {
  hold_pattern_ = path;
  hold_attr_ = attr;
}

void ScriptedEnumerator::WaitUntilHeld() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return held_; });
}

void ScriptedEnumerator::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  cv_.notify_all();
}

int ScriptedEnumerator::ReadFolder(FolderRead& folder) {
  const std::string path = folder.Path();
  // Counted before the scripted failure, so a failed read shows in reads() too.
  ++reads_[path];
  if (path == fail_read_path_) return FailRead(folder, fail_read_error_);
  return DirectoryEnumerator::ReadFolder(folder);
}

int ScriptedEnumerator::FindFirst(FolderRead& folder, int attr, TSearchRec& rec) {
  const std::string pattern = folder.Path();
  if (pattern == hold_pattern_ && attr == hold_attr_) {
    // The wait gives up the mutex, which lets Release in. released_ stays set, so a later matching
    // call passes straight through.
    std::unique_lock lock(mutex_);
    held_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return released_; });
  }
  const bool fail_here = pattern == fail_pattern_ && attr == fail_attr_;
  if (fail_here && fail_after_ == 0) throw std::bad_alloc();
  const int result = DirectoryEnumerator::FindFirst(folder, attr, rec);
  if (result == 0) {
    ++opened_;
    // Keyed by the record's address, so only this enumeration counts down.
    if (fail_here) armed_[&rec] = fail_after_;
  }
  return result;
}

int ScriptedEnumerator::FindNext(TSearchRec& rec) {
  const auto armed = armed_.find(&rec);
  // With after_entries 2, FindFirst yields one entry, the first FindNext lowers the count to 1 and
  // goes on, and the second reaches 0 and throws.
  if (armed != armed_.end() && --armed->second == 0) throw std::bad_alloc();
  return DirectoryEnumerator::FindNext(rec);
}

void ScriptedEnumerator::FindClose(TSearchRec& rec) {
  armed_.erase(&rec);
  ++closed_;
  DirectoryEnumerator::FindClose(rec);
}

}  // namespace tamberlo
