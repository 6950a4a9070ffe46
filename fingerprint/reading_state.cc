/*
 * Runs a reading job on its own thread while the caller waits, reports progress and passes a stop
 * on. Counters travel as atomics, findings under the mutex. The wait ends when the job finishes or
 * when the grace after a stop runs out; the outcome is then taken and the state marked abandoned
 * under one lock, so that later findings are dropped.
 */
#include "fingerprint/reading_state.h"

#include <thread>
#include <utility>

namespace tamberlo {
namespace {

using Clock = std::chrono::steady_clock;

// How often the caller looks at the stop it was given, and how long a
// stopped thread is given to end by itself before it is left behind: both
// well inside the second a stop may take.
constexpr auto kTick = std::chrono::milliseconds(50);
constexpr auto kGrace = std::chrono::milliseconds(300);

FingerprintProgress Snapshot(const ReadingState& state, Clock::time_point started) {
  FingerprintProgress progress;
  progress.bytes_done = state.bytes_done.load(std::memory_order_relaxed);
  progress.bytes_total = state.bytes_total.load(std::memory_order_relaxed);
  progress.files_done = state.files_done.load(std::memory_order_relaxed);
  progress.files_total = state.files_total.load(std::memory_order_relaxed);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (seconds > 0) progress.bytes_per_second = static_cast<double>(progress.bytes_done) / seconds;
  // Should more bytes be read than the total says, the unsigned difference would wrap;
  // seconds_left then stays -1. With 300 of 900 bytes done in 3 seconds, the rate is 100 and 6
  // seconds are left.
  if (progress.bytes_per_second > 0 && progress.bytes_total >= progress.bytes_done)
    progress.seconds_left =
        static_cast<double>(progress.bytes_total - progress.bytes_done) / progress.bytes_per_second;
  return progress;
}

}  // namespace

void ReadingState::SetFiles(std::vector<FileDigest> files) {
  std::lock_guard lock(mutex_);
  if (!abandoned_) outcome_.files = std::move(files);
}

void ReadingState::Publish(std::size_t index, FileDigest digest) {
  std::lock_guard lock(mutex_);
  if (!abandoned_ && index < outcome_.files.size()) outcome_.files[index] = std::move(digest);
}

void ReadingState::SetBackwardSeeks(std::uint64_t seeks) {
  std::lock_guard lock(mutex_);
  if (!abandoned_) outcome_.backward_seeks = seeks;
}

void ReadingState::SetImageError(DiscImageError error) {
  std::lock_guard lock(mutex_);
  if (!abandoned_) image_error_ = std::move(error);
}

void ReadingState::MarkComplete() {
  std::lock_guard lock(mutex_);
  // Needs no check of abandoned_: by then Wait has read the flag for the last time.
  complete_ = true;
}

struct ReadingRun {
  static void Finish(ReadingState& state) {
    // Taking the lock keeps the notification from falling between Wait's look at finished_ and its
    // sleep.
    std::lock_guard lock(state.mutex_);
    state.finished_ = true;
    state.changed_.notify_all();
  }

  static FingerprintOutcome Wait(ReadingState& state, std::thread& reader,
                                 const FingerprintOptions& options,
                                 std::optional<DiscImageError>* image_error) {
    const Clock::time_point started = Clock::now();
    Clock::time_point next_report = started + options.progress_every;
    bool stop_asked = false;
    std::unique_lock lock(state.mutex_);
    while (!state.finished_) {
      // Nothing signals options.stop, so the wait ends at each tick to look at it.
      state.changed_.wait_for(lock, kTick);
      if (state.finished_) break;
      if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)) {
        stop_asked = true;
        state.stop.store(true, std::memory_order_relaxed);
        state.changed_.wait_for(lock, kGrace, [&state] { return state.finished_; });
        break;
      }
      if (options.progress && Clock::now() >= next_report) {
        // Released during the callback, so that a slow one does not hold up the reading thread's
        // Publish.
        lock.unlock();
        options.progress(Snapshot(state, started));
        lock.lock();
        next_report = Clock::now() + options.progress_every;
      }
    }
    const bool finished = state.finished_;
    state.abandoned_ = true;
    FingerprintOutcome outcome = std::move(state.outcome_);
    // A stop that arrives after the last file was gone through does not count as stopped.
    outcome.stopped = stop_asked && !state.complete_;
    outcome.read_abandoned = !finished;
    if (image_error != nullptr) *image_error = std::move(state.image_error_);
    lock.unlock();
    // A std::thread destroyed while still joinable ends the process, so one of the two must
    // happen. Joining is brief, since finished_ is the last thing the job's thread sets.
    if (finished)
      reader.join();
    else
      reader.detach();
    if (options.progress) options.progress(Snapshot(state, started));
    return outcome;
  }
};

FingerprintOutcome RunReading(std::shared_ptr<ReadingState> state,
                              std::function<void(ReadingState&)> job,
                              const FingerprintOptions& options,
                              std::optional<DiscImageError>* image_error) {
  // The thread's own shared pointer keeps the state alive after a detach, when the caller's is
  // gone.
  std::thread reader([state, job = std::move(job)] {
    job(*state);
    ReadingRun::Finish(*state);
  });
  return ReadingRun::Wait(*state, reader, options, image_error);
}

}  // namespace tamberlo
