// TSearchThread: one scan job. Its worker thread runs a Walker into the
// listing's lines and hands every line, and last its end-of-scan step, to the
// thread that owns it through one locked first-in, first-out queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/line_hand_off.h"
#include "engine/listing_line_sink.h"
#include "engine/scan_options.h"
#include "engine/scan_outcome.h"
#include "engine/walker.h"
#include "platform/core/find_files.h"
#include "platform/core/thread.h"

namespace tamberlo {

class TSearchThread;

/// What a scan job needs of the one that started it (the main window, the
/// command-line lister, a test). All calls but WakeUp come on the owner's thread.
class ScanOwner {
 public:
  virtual ~ScanOwner() = default;
  /// Worker thread: items wait in the hand-off; arrange for the job to be
  /// drained (DrainScan) on the owner's thread soon. Must not block and must
  /// not drain itself. The worker owes one wake-up each time the hand-off
  /// turns from empty to pending, and sends it before a folder read a few
  /// milliseconds after the last wake-up, after a batch of lines, or with the
  /// end item, whichever comes first; lines are in the hand-off meanwhile. So
  /// at most one wake-up is outstanding until a Drain takes the items, and
  /// none follows the one that brought the end-of-scan step. Whatever it
  /// schedules must reach the job through the owner's own reference, which
  /// is empty once the job has been released.
  virtual void WakeUp(TSearchThread& job) = 0;
  /// Appends one listing line, bytes unchanged (the Listing's Add), with
  /// what the walk wrote it for. May throw; the error passes out of Drain
  /// after the scan has ended properly.
  virtual void AddLine(const std::string& line, LineKind kind) = 0;
  /// A folder that could not be opened or read to its end (error is its
  /// errno value); its block is in the listing as far as it was read. Comes
  /// in order among the lines. The end-of-scan step's outcome counts them.
  virtual void FolderUnreadable(const std::string& path, int error) {
    static_cast<void>(path);
    static_cast<void>(error);
  }
  /// The end-of-scan step: the owner words outcome. The job has ended; the
  /// owner releases it once Drain has returned.
  virtual void ScanEnded(const ScanOutcome& outcome) = 0;
};

/// Test seams of a job: the enumeration its walk reads folders through, a
/// stop request that is already set when its worker starts, and how its
/// worker thread is created (empty: by the system).
struct ScanSeams {
  DirectoryEnumerator* enumerator = nullptr;
  bool stop_before_start = false;
  ThreadCreator create_thread = {};
};

class TSearchThread : public TThread, private ListingLineSink::Output {
 public:
  /// Creates the job with its own copies of options and filter_text (the
  /// Extension filter list's whole text) and starts its worker at once.
  /// Throws EThread ("Thread creation error: ...") when no thread can be
  /// started; no job exists then. The owner holds the job until its
  /// end-of-scan step has run (DrainScan releases it then).
  static std::unique_ptr<TSearchThread> Create(const ScanOptions& options,
                                               const std::string& filter_text, ScanOwner& owner,
                                               const ScanSeams& seams = {});
  /// Releasing a job that has not ended abandons it (see Abandon).
  ~TSearchThread() override;

  /// Owner's thread: applies every pending item in order. True once the
  /// last item, the end-of-scan step, has been applied; the job has ended
  /// then and nothing more comes of it. Once the end item is taken, the
  /// end-of-scan step runs even if AddLine or ScanEnded throws; the first
  /// error then passes out.
  bool Drain();
  /// True once Drain has run the end-of-scan step.
  bool Ended() const { return ended_; }

  /// Owner's thread, when the owner goes away during a scan: sets the stop
  /// request, waits for the worker and discards every pending item. Nothing
  /// reaches the owner afterwards.
  void Abandon();

  /// The Extension filter list's whole text, fixed for the job's life.
  const std::string FilterText;
  /// The scan options, fixed for the job's life.
  const ScanOptions Options;
  /// Written by the worker only; read by the owner with the end-of-scan step.
  ScanOutcome Outcome;

 protected:
  void Execute() override;

 private:
  TSearchThread(const ScanOptions& options, const std::string& filter_text, ScanOwner& owner,
                DirectoryEnumerator& enumerator);

  // The walk's lines, on the worker.
  void Line(std::string line, LineKind kind) override;
  void Unreadable(const std::string& path, int error) override;
  /// Before a folder is read: sends the wake-up that the pending lines are
  /// owed, unless the last one went out less than kWakeInterval ago.
  void BeforeFolderRead() override;
  void Queue(ScanItem item);
  /// Owner's thread: hands the drained items to the owner.
  void Apply();
  void Wake();

  ScanOwner& owner_;
  ListingLineSink lines_;
  Walker walker_;
  LineHandOff hand_off_;
  /// Worker only: the hand-off turned from empty to pending and the owner has
  /// not been woken for it yet, how many lines have come since, and when the
  /// last wake-up went. A wake-up waits for a folder read at least
  /// kWakeInterval after the last one, a full batch, or the end, so that one
  /// wake-up carries many lines without the worker ever waiting.
  bool wake_due_ = false;
  std::size_t lines_since_due_ = 0;
  std::chrono::steady_clock::time_point last_wake_{};
  /// Owner's thread only: the batch that Drain is applying, and whether the
  /// end-of-scan step has run or the job was abandoned.
  std::vector<ScanItem> drained_;
  bool ended_ = false;
  bool abandoned_ = false;
};

/// Owner's thread: drains job and releases it once its end-of-scan step has
/// run, also when applying an item throws (the error then passes out). True
/// when the scan ended; harmless on an empty job.
bool DrainScan(std::unique_ptr<TSearchThread>& job);

}  // namespace tamberlo
