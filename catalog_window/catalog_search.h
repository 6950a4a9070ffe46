// CatalogSearch: the search as the user types. Each Start runs a query on a
// worker of its own with its own read connection; starting another stops
// the one running and drops its answer, so only the newest query's answer
// ever reaches the window and the GUI thread never waits on the store.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/entry_query.h"
#include "platform/gui/detached_call.h"

namespace tamberlo {

/// One match as the window shows it.
struct FoundRow {
  std::int64_t disc = 0;
  std::string disc_name;
  std::string folder;  ///< the path above it, "/" at the disc's top
  std::string name;    ///< a folder's without its "/"
  bool is_folder = false;
  std::int64_t size = -1;
  std::int64_t mtime = 0;
};

struct SearchAnswer {
  std::vector<FoundRow> rows;
  /// More matched than the rows hold.
  bool more = false;
  /// Why there is no answer, in Russian; empty when there is one.
  std::string error;
};

/// The most rows a search hands the window.
inline constexpr std::int64_t kShownRowsLimit = 10000;

/// Runs on the worker before each query; tests make the store answer slowly.
using BeforeQuery = std::function<void(const EntryQuery& query)>;

/// Runs query on store: at most limit rows, more set when there are others.
CatalogResult<SearchAnswer> RunSearch(CatalogStore& store, EntryQuery query, std::int64_t limit);

/// Splits a found path ("/a/b.txt", "/a/c/") into its folder and name.
void SplitFoundPath(const std::string& path, std::string& folder, std::string& name);

class CatalogSearch {
 public:
  using Answered = std::function<void(SearchAnswer answer)>;

  /// answered runs on receiver's thread with each query's answer that is
  /// still the newest.
  CatalogSearch(QObject& receiver, std::string catalog_path, BeforeQuery before_query,
                Answered answered);
  ~CatalogSearch();
  CatalogSearch(const CatalogSearch&) = delete;
  CatalogSearch& operator=(const CatalogSearch&) = delete;

  /// Starts query, stopping the one running. Throws EThread.
  void Start(const EntryQuery& query);
  /// Stops the running query; its answer never comes.
  void Cancel();
  /// A query has been started and not yet answered.
  bool Running() const { return call_ != nullptr; }

 private:
  QObject& receiver_;
  const std::string catalog_path_;
  const BeforeQuery before_query_;
  const Answered answered_;
  std::shared_ptr<DetachedCall<SearchAnswer>> call_;
  /// The running query's stop flag, shared with its worker.
  std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace tamberlo
