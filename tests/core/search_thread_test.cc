// The scan job: stop requests, errors inside the walk, the hand-off and the
// life of the job.
#include "engine/search_thread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/core/refused_threads.h"
#include "tests/core/scan_runner.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

using Lines = std::vector<std::string>;

constexpr int kFolders = faDirectory;
constexpr int kFiles = faSymLink | faSysFile | faHidden;

class SearchThreadTest : public ::testing::Test {
 protected:
  ScanOptions Options(std::int32_t levels) const {
    ScanOptions options;
    options.StartFolder = tree_.Path("Root");
    options.Levels = levels;
    return options;
  }
  std::string Pattern(const std::string& folder) const { return tree_.Path(folder); }

  /// Starts a job whose walk reads through enumerator_, lets the test act
  /// while the walk is held at the FindFirst of pattern with mask, then
  /// drains the job to its end.
  ScanResult ScanHeldAt(std::int32_t levels, const std::string& pattern, int mask,
                        void (*act)(TSearchThread&)) {
    enumerator_.HoldAt(pattern, mask);
    RecordingOwner owner;
    auto job = TSearchThread::Create(Options(levels), "", owner, {&enumerator_});
    enumerator_.WaitUntilHeld();
    act(*job);
    enumerator_.Release();
    owner.RunToEnd(std::move(job));
    EXPECT_EQ(owner.ends.size(), 1u);
    EXPECT_FALSE(owner.line_after_end);
    return {owner.lines, owner.ends.empty() ? ScanOutcome{} : owner.ends.back(), owner.unreadable,
            owner.kinds};
  }

  TempTree tree_{{"Root/A/a1.txt", "Root/A/a2.txt", "Root/B/B1/b.txt", "Root/C/c.txt",
                  "Root/r.txt"}};
  ScriptedEnumerator enumerator_;
};

void Stop(TSearchThread& job) { job.Terminate(); }

TEST_F(SearchThreadTest, StopBeforeTheWalkBeginsGivesNothingAndFinished) {
  ScanSeams seams;
  seams.stop_before_start = true;
  const ScanResult result = RunScan(Options(3), "", seams);
  EXPECT_EQ(result.lines, Lines{});
  EXPECT_EQ(result.status, kFinished);
}

TEST_F(SearchThreadTest, StopInTheMiddleKeepsEarlierLinesAndBeginsNoFolder) {
  const ScanResult result = ScanHeldAt(3, Pattern("Root/B"), kFolders, Stop);
  EXPECT_EQ(result.lines, (Lines{"ROOT", "A", "a1", "a2", kSep, "B"}));
  EXPECT_EQ(result.status, kInterrupted);
  EXPECT_EQ(enumerator_.opened(), enumerator_.closed());
}

// The first wake-up comes after the start folder's header and before the
// folder is read, so a stop request made there meets the finishing step's
// check before the last level's subfolder names.
TEST_F(SearchThreadTest, StopBeforeTheLastLevelsNamesWritesNoneOfThem) {
  struct StoppingOwner : RecordingOwner {
    void WakeUp(TSearchThread& job) override {
      job.Terminate();
      RecordingOwner::WakeUp(job);
    }
  };
  StoppingOwner owner;
  owner.RunToEnd(TSearchThread::Create(Options(1), "", owner, {&enumerator_}));
  EXPECT_EQ(owner.lines, Lines{"ROOT"});
  EXPECT_EQ(owner.ends, Outcomes{kInterrupted});
  EXPECT_TRUE(enumerator_.reads().empty());
}

TEST_F(SearchThreadTest, StopDuringAFinishingStepLetsThatFolderEndItsBlock) {
  const ScanResult result = ScanHeldAt(2, Pattern("Root/A"), kFiles, Stop);
  EXPECT_EQ(result.lines, (Lines{"ROOT", "A", "a1", "a2", kSep}));
  EXPECT_EQ(result.status, kInterrupted);
}

TEST_F(SearchThreadTest, StopDuringTheStartFoldersFinishingStepChangesNothing) {
  const ScanResult result = ScanHeldAt(1, Pattern("Root"), kFiles, [](TSearchThread& job) {
    job.Terminate();
    job.Terminate();
  });
  EXPECT_EQ(result.lines, (Lines{"ROOT", "A", "B", "C", "r", kSep}));
  EXPECT_EQ(result.status, kFinished);
}

TEST_F(SearchThreadTest, ErrorInADescentStillRunsTheFinishingStepsUnderWay) {
  // Root/A holds A1 and A2: the descent yields ".", "..", "A1" and then fails.
  tree_.Add("Root/A/A1/x.txt");
  tree_.Add("Root/A/A2/y.txt");
  enumerator_.FailAt(Pattern("Root/A"), kFolders, 3);
  const ScanResult result = RunScan(Options(3), "", {&enumerator_});
  EXPECT_EQ(result.lines, (Lines{"ROOT", "A", "A1", "x", kSep, "a1", "a2", kSep, "r", kSep}));
  EXPECT_EQ(result.status, kFinished);
  EXPECT_GT(enumerator_.opened(), 0);
  EXPECT_EQ(enumerator_.opened(), enumerator_.closed());
}

TEST_F(SearchThreadTest, ErrorInAFinishingStepEndsThatStepOnly) {
  struct Row {
    const char* name;
    int after_entries;
    Lines expected;
  };
  const Row rows[] = {
      {"at the first file", 0, {"ROOT", "A", "r", kSep}},
      {"after one file", 1, {"ROOT", "A", "a1", "r", kSep}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedEnumerator enumerator;
    enumerator.FailAt(Pattern("Root/A"), kFiles, row.after_entries);
    const ScanResult result = RunScan(Options(2), "", {&enumerator});
    EXPECT_EQ(result.lines, row.expected);
    EXPECT_EQ(result.status, kFinished);
    EXPECT_EQ(enumerator.opened(), enumerator.closed());
  }
}

TEST_F(SearchThreadTest, StopSeenByAFinishingStepDuringAnErrorIsTheOutcome) {
  enumerator_.HoldAt(Pattern("Root/B"), kFolders);
  enumerator_.FailAt(Pattern("Root/B"), kFolders, 1);
  RecordingOwner owner;
  auto job = TSearchThread::Create(Options(3), "", owner, {&enumerator_});
  enumerator_.WaitUntilHeld();
  job->Terminate();
  enumerator_.Release();
  owner.RunToEnd(std::move(job));
  EXPECT_EQ(owner.lines, (Lines{"ROOT", "A", "a1", "a2", kSep, "B"}));
  EXPECT_EQ(owner.ends, Outcomes{kInterrupted});
  EXPECT_EQ(enumerator_.opened(), enumerator_.closed());
}

TEST_F(SearchThreadTest, EndOfScanComesAfterEveryQueuedLineInOneDrain) {
  RecordingOwner owner;
  auto job = TSearchThread::Create(Options(1), "", owner);
  job->WaitFor();  // the walk is over; every item waits in the hand-off
  job->Terminate();  // too late to change the outcome
  EXPECT_FALSE(job->Ended());
  EXPECT_TRUE(job->Drain());
  EXPECT_TRUE(job->Ended());
  EXPECT_FALSE(job->Drain());  // an ended job gives nothing more
  EXPECT_EQ(owner.lines, (Lines{"ROOT", "A", "B", "C", "r", kSep}));
  EXPECT_EQ(owner.ends, Outcomes{kFinished});
  EXPECT_FALSE(owner.line_after_end);
  EXPECT_GE(owner.wake_ups, 1);
}

// The owner releases the job when the wake-up that brought its end has been
// served; a wake-up queued behind that one would reach a job that is gone.
// Served one drain per wake-up, the queue must be empty at the end, however
// the drains fall among the worker's items.
TEST_F(SearchThreadTest, NoWakeUpIsQueuedBehindTheOneThatEndsTheScan) {
  struct QueueingOwner : RecordingOwner {
    void WakeUp(TSearchThread&) override {
      std::lock_guard lock(mutex);
      ++queued;
      cv.notify_one();
    }
    /// Serves one drain per queued wake-up until one ends the scan; returns
    /// the wake-ups still queued then, when the worker is gone.
    int ServeUntilEnd(std::unique_ptr<TSearchThread> job, bool worker_first) {
      if (worker_first) job->WaitFor();
      for (;;) {
        {
          std::unique_lock lock(mutex);
          if (!cv.wait_for(lock, std::chrono::minutes(1), [this] { return queued > 0; })) {
            ADD_FAILURE() << "no wake-up came";
            return -1;
          }
          --queued;
        }
        if (DrainScan(job)) {
          std::lock_guard lock(mutex);
          return queued;
        }
      }
    }
    std::mutex mutex;
    std::condition_variable cv;
    int queued = 0;
  };
  for (int i = 0; i < 300; ++i) tree_.Add("Root/Many/F" + std::to_string(i) + "/f.txt");
  struct Row {
    const char* name;
    std::int32_t levels;
    bool stop_before_start;
    bool worker_first;
  };
  const Row rows[] = {
      {"the end behind pending lines", 1, false, true},
      {"the end alone", 1, true, true},
      {"drained while walking", 3, false, false},
      {"drained after a walk of many folders", 3, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QueueingOwner owner;
    ScanSeams seams;
    seams.stop_before_start = row.stop_before_start;
    const int left = owner.ServeUntilEnd(
        TSearchThread::Create(Options(row.levels), "", owner, seams), row.worker_first);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(owner.ends.size(), 1u);
  }
}

TEST_F(SearchThreadTest, OwnerFailingOnALineAfterTheEndStillEndsTheScan) {
  struct FailingOwner : RecordingOwner {
    void AddLine(const std::string& line, LineKind kind) override {
      if (line == "B") throw std::runtime_error("no room");
      RecordingOwner::AddLine(line, kind);
    }
  };
  FailingOwner owner;
  auto job = TSearchThread::Create(Options(1), "", owner);
  job->WaitFor();  // the end item waits behind every line
  EXPECT_THROW(DrainScan(job), std::runtime_error);
  EXPECT_EQ(job, nullptr);  // released all the same
  EXPECT_EQ(owner.lines, (Lines{"ROOT", "A"}));
  EXPECT_EQ(owner.ends, Outcomes{kFinished});
}

TEST_F(SearchThreadTest, AbandonedJobReachesTheOwnerNoMore) {
  enumerator_.HoldAt(Pattern("Root/A"), kFiles);
  RecordingOwner owner;
  auto job = TSearchThread::Create(Options(2), "", owner, {&enumerator_});
  enumerator_.WaitUntilHeld();  // lines are waiting in the hand-off by now
  enumerator_.Release();
  job->Abandon();
  EXPECT_FALSE(DrainScan(job));
  EXPECT_NE(job, nullptr);  // abandoned, not ended: its owner releases it
  job.reset();
  EXPECT_EQ(owner.lines, Lines{});
  EXPECT_EQ(owner.ends, Outcomes{});
  EXPECT_GE(owner.wake_ups, 1);
  EXPECT_EQ(enumerator_.opened(), enumerator_.closed());
}

TEST_F(SearchThreadTest, ReleasingARunningJobStopsItAndWaitsForIt) {
  enumerator_.HoldAt(Pattern("Root/B"), kFolders);
  RecordingOwner owner;
  auto job = TSearchThread::Create(Options(3), "", owner, {&enumerator_});
  enumerator_.WaitUntilHeld();
  enumerator_.Release();
  job.reset();  // returns only once the worker is gone
  EXPECT_EQ(owner.lines, Lines{});
  EXPECT_EQ(owner.ends, Outcomes{});
  EXPECT_EQ(enumerator_.opened(), enumerator_.closed());
}

TEST_F(SearchThreadTest, RefusedThreadGivesThreadCreationError) {
  RecordingOwner owner;
  const int refusal = EAGAIN;
  try {
    TSearchThread::Create(Options(1), "", owner, {.create_thread = RefuseThreadsWhile(refusal)});
    ADD_FAILURE() << "no error raised";
  } catch (const EThread& error) {
    EXPECT_EQ(error.Message(), std::string("Thread creation error: ") + std::strerror(EAGAIN));
  }
  EXPECT_EQ(owner.wake_ups, 0);
  EXPECT_TRUE(owner.lines.empty());
  EXPECT_TRUE(owner.ends.empty());
}

}  // namespace
}  // namespace tamberlo
