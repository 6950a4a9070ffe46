// DiscAddJob: a change of the catalogue (a folder or a disc image added, a
// disc renamed or removed) on a worker of its own with its own write
// connection, so that the window stays usable and goes on searching. It may
// wait for another program that writes the catalogue, and tells so; stopped,
// it leaves the catalogue as it was.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/disc_record.h"
#include "platform/gui/detached_call.h"

namespace tamberlo {

class CatalogStore;

struct AddOutcome {
  enum class End { kAdded, kChanged, kStopped, kFailed };
  End end = End::kFailed;
  DiscRecord disc;
  /// What could not be read of an image, in the library's words.
  std::string damage;
  /// Why it failed, in Russian.
  std::string error;
};

/// What the worker tells while it runs; read by the GUI thread at leisure.
struct AddProgress {
  std::atomic<std::int64_t> entries{0};
  std::atomic<bool> stop{false};
  /// When the worker last paused waiting for another program's lock, on
  /// the steady clock in milliseconds; 0 before any such wait.
  std::atomic<std::int64_t> waited_at{0};
};

/// A rename or a removal, run on the worker's store.
using CatalogChange = std::function<CatalogStatus(CatalogStore& store)>;

/// Adds source to the catalogue at catalog_path on this thread: the worker's
/// body, for the job and for tests.
AddOutcome AddSource(const std::string& catalog_path, const std::string& source,
                     const std::optional<std::string>& name, AddProgress& progress);

/// Runs change on the existing catalogue at catalog_path on this thread.
AddOutcome ChangeSource(const std::string& catalog_path, const CatalogChange& change, AddProgress& progress);

class DiscAddJob {
 public:
  enum class Kind { kAdd, kRename, kRemove };
  using Ended = std::function<void(AddOutcome outcome)>;

  /// Starts the add; ended runs on receiver's thread unless the job is
  /// cancelled first. Throws EThread.
  DiscAddJob(QObject& receiver, const std::string& catalog_path, const std::string& source,
             const std::optional<std::string>& name, Ended ended);
  /// Starts a rename or a removal, as the add.
  DiscAddJob(QObject& receiver, Kind kind, const std::string& catalog_path, CatalogChange change, Ended ended);
  ~DiscAddJob();
  DiscAddJob(const DiscAddJob&) = delete;
  DiscAddJob& operator=(const DiscAddJob&) = delete;

  Kind What() const { return kind_; }
  /// Asks the worker to stop; ended still runs, with kStopped.
  void Stop() { progress_->stop.store(true); }
  /// Entries read so far.
  std::int64_t Entries() const { return progress_->entries.load(); }
  /// It waits for another program that writes the catalogue, and has for
  /// kBusyNotice.
  bool Waiting() const;

 private:
  Kind kind_ = Kind::kAdd;
  std::shared_ptr<AddProgress> progress_ = std::make_shared<AddProgress>();
  std::shared_ptr<DetachedCall<AddOutcome>> call_;
};

}  // namespace tamberlo
