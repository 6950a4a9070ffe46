#include "catalog_window/disc_add_job.h"

#include <chrono>
#include <utility>

#include "catalog/catalog_store.h"
#include "catalog/disc_adder.h"
#include "catalog_window/catalog_messages.h"

namespace tamberlo {
namespace {

// Pauses of a wait come every few tens of milliseconds: one this old means
// the wait is over.
constexpr std::int64_t kWaitOverMs = 300;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CatalogWait WaitOf(AddProgress& progress) {
  CatalogWait wait;
  wait.stop = &progress.stop;
  wait.waiting = [&progress] { progress.waited_at.store(NowMs(), std::memory_order_relaxed); };
  return wait;
}

/// The outcome of a failure: a stop (a wait for another writer ends in kBusy
/// when stopped) or the failure's words.
AddOutcome FailedOutcome(const CatalogFailure& failure, const AddProgress& progress, std::string error) {
  AddOutcome outcome;
  const bool stopped = failure.kind == CatalogFailure::Kind::kCancelled ||
                       (failure.kind == CatalogFailure::Kind::kBusy && progress.stop.load());
  if (stopped)
    outcome.end = AddOutcome::End::kStopped;
  else
    outcome.error = std::move(error);
  return outcome;
}

}  // namespace

AddOutcome AddSource(const std::string& catalog_path, const std::string& source,
                     const std::optional<std::string>& name, AddProgress& progress) {
  const CatalogResult<std::unique_ptr<CatalogStore>> store =
      CatalogStore::Open(catalog_path, CatalogStore::Access::kWrite, WaitOf(progress));
  if (!store) return FailedOutcome(store.why(), progress, CatalogFailureText(store.why(), catalog_path));
  AddHooks hooks;
  hooks.stop_requested = [&progress] { return progress.stop.load(std::memory_order_relaxed); };
  hooks.progress = [&progress](std::int64_t entries, const std::string&) {
    progress.entries.store(entries, std::memory_order_relaxed);
  };
  CatalogResult<AddedDisc> added = AddDisc(**store, source, name, hooks);
  if (!added) return FailedOutcome(added.why(), progress, AddFailureText(added.why(), source, catalog_path));
  AddOutcome outcome;
  outcome.end = AddOutcome::End::kAdded;
  outcome.disc = std::move(added->disc);
  outcome.damage = std::move(added->damage);
  return outcome;
}

AddOutcome ChangeSource(const std::string& catalog_path, const CatalogChange& change, AddProgress& progress) {
  const CatalogResult<std::unique_ptr<CatalogStore>> store =
      CatalogStore::Open(catalog_path, CatalogStore::Access::kChange, WaitOf(progress));
  const CatalogStatus changed = store ? change(**store) : CatalogStatus(Failed{store.why()});
  if (!changed) return FailedOutcome(changed.why(), progress, CatalogFailureText(changed.why(), catalog_path));
  AddOutcome outcome;
  outcome.end = AddOutcome::End::kChanged;
  return outcome;
}

DiscAddJob::DiscAddJob(QObject& receiver, const std::string& catalog_path, const std::string& source,
                       const std::optional<std::string>& name, Ended ended) {
  call_ = DetachedCall<AddOutcome>::Start(
      receiver,
      [progress = progress_, catalog_path, source, name] {
        return AddSource(catalog_path, source, name, *progress);
      },
      std::move(ended));
}

DiscAddJob::DiscAddJob(QObject& receiver, Kind kind, const std::string& catalog_path, CatalogChange change,
                       Ended ended)
    : kind_(kind) {
  call_ = DetachedCall<AddOutcome>::Start(
      receiver,
      [progress = progress_, catalog_path, change = std::move(change)] {
        return ChangeSource(catalog_path, change, *progress);
      },
      std::move(ended));
}

// A job dropped while it runs (its window gone) stops, and its end is never
// told; the worker finishes on its own. The window asks before it lets one go.
DiscAddJob::~DiscAddJob() {
  progress_->stop.store(true);
  call_->Cancel();
}

bool DiscAddJob::Waiting() const {
  const std::int64_t at = progress_->waited_at.load(std::memory_order_relaxed);
  return at != 0 && NowMs() - at < kWaitOverMs;
}

}  // namespace tamberlo
