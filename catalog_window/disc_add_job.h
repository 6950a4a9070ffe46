// DiscAddJob: a folder or a disc image added to the catalogue on a worker of
// its own with its own write connection, so that the window stays usable and
// goes on searching. Stopped, it leaves the catalogue as it was.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalog/disc_record.h"
#include "platform/gui/detached_call.h"

namespace tamberlo {

struct AddOutcome {
  enum class End { kAdded, kStopped, kFailed };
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
};

/// Adds source to the catalogue at catalog_path on this thread: the worker's
/// body, for the job and for tests.
AddOutcome AddSource(const std::string& catalog_path, const std::string& source,
                     const std::optional<std::string>& name, AddProgress& progress);

class DiscAddJob {
 public:
  using Ended = std::function<void(AddOutcome outcome)>;

  /// Starts the add; ended runs on receiver's thread unless the job is
  /// cancelled first. Throws EThread.
  DiscAddJob(QObject& receiver, const std::string& catalog_path, const std::string& source,
             const std::optional<std::string>& name, Ended ended);
  ~DiscAddJob();
  DiscAddJob(const DiscAddJob&) = delete;
  DiscAddJob& operator=(const DiscAddJob&) = delete;

  /// Asks the worker to stop; ended still runs, with kStopped.
  void Stop() { progress_->stop.store(true); }
  /// Entries read so far.
  std::int64_t Entries() const { return progress_->entries.load(); }

 private:
  std::shared_ptr<AddProgress> progress_ = std::make_shared<AddProgress>();
  std::shared_ptr<DetachedCall<AddOutcome>> call_;
};

}  // namespace tamberlo
