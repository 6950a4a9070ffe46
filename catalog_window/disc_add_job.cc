#include "catalog_window/disc_add_job.h"

#include <utility>

#include "catalog/catalog_store.h"
#include "catalog/disc_adder.h"
#include "catalog_window/catalog_messages.h"

namespace tamberlo {

AddOutcome AddSource(const std::string& catalog_path, const std::string& source,
                     const std::optional<std::string>& name, AddProgress& progress) {
  AddOutcome outcome;
  const CatalogResult<std::unique_ptr<CatalogStore>> store =
      CatalogStore::Open(catalog_path, CatalogStore::Access::kWrite);
  if (!store) {
    outcome.error = CatalogFailureText(store.why(), catalog_path);
    return outcome;
  }
  (*store)->SetStopFlag(&progress.stop);
  AddHooks hooks;
  hooks.stop_requested = [&progress] { return progress.stop.load(std::memory_order_relaxed); };
  hooks.progress = [&progress](std::int64_t entries, const std::string&) {
    progress.entries.store(entries, std::memory_order_relaxed);
  };
  CatalogResult<AddedDisc> added = AddDisc(**store, source, name, hooks);
  if (added) {
    outcome.end = AddOutcome::End::kAdded;
    outcome.disc = std::move(added->disc);
    outcome.damage = std::move(added->damage);
  } else if (added.why().kind == CatalogFailure::Kind::kCancelled) {
    outcome.end = AddOutcome::End::kStopped;
  } else {
    outcome.error = AddFailureText(added.why(), source, catalog_path);
  }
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

// A job dropped while it runs (its window closed) stops, and its end is
// never told; the worker finishes on its own.
DiscAddJob::~DiscAddJob() {
  progress_->stop.store(true);
  call_->Cancel();
}

}  // namespace tamberlo
