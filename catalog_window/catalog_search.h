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
  /// Only the first rows: the search goes on, and its whole answer follows.
  bool partial = false;
  /// Why there is no answer, in Russian; empty when there is one.
  std::string error;
};

/// The most rows a search hands the window.
inline constexpr std::int64_t kShownRowsLimit = 10000;
/// A search finding this many rows shows them at once, before the rest:
/// more than a screen, and a broad pattern's are found in a few ms while
/// its 10,000 take tens of ms.
inline constexpr std::int64_t kFirstRowsShown = 200;

/// Where tests step into a search, on its worker.
struct SearchHooks {
  /// Before each query; tests make the store answer slowly.
  std::function<void(const EntryQuery& query)> before_query;
  /// Once the first rows are on their way to the window.
  std::function<void()> after_first_rows;
};

/// Runs query on store: at most limit rows, more set when there are others.
/// first_rows, when given, gets the first kFirstRowsShown rows (partial) as
/// soon as they are found, when the search goes on past them.
CatalogResult<SearchAnswer> RunSearch(CatalogStore& store, EntryQuery query, std::int64_t limit,
                                      const std::function<void(SearchAnswer first)>& first_rows = {});

/// Splits a found path ("/a/b.txt", "/a/c/") into its folder and name.
void SplitFoundPath(const std::string& path, std::string& folder, std::string& name);

class CatalogSearch {
 public:
  using Answered = std::function<void(SearchAnswer answer)>;

  /// answered runs on receiver's thread with each query's answers that are
  /// still the newest: its first rows (partial) when it finds many, then
  /// its whole answer.
  CatalogSearch(QObject& receiver, std::string catalog_path, SearchHooks hooks, Answered answered);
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
  const SearchHooks hooks_;
  const Answered answered_;
  std::shared_ptr<DetachedCall<SearchAnswer>> call_;
  /// The running query's stop flag, shared with its worker.
  std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace tamberlo
