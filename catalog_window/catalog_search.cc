/*
 * Searches the catalogue on a worker and hands the rows back in one or two answers. Start cancels
 * the query before it, then the worker opens a store, gives it the stop flag and lets RunSearch
 * gather the rows. A failure to open or to search becomes an answer holding only its error text.
 * The stop flag is shared by the object and its worker, so either may let go of it first.
 */
#include "catalog_window/catalog_search.h"

#include <string_view>
#include <utility>

#include "catalog/catalog_store.h"
#include "catalog_window/catalog_messages.h"

namespace tamberlo {
namespace {

SearchAnswer FailedAnswer(const CatalogFailure& failure, const std::string& path) {
  SearchAnswer failed;
  failed.error = CatalogFailureText(failure, path);
  return failed;
}

}  // namespace

// "/a/c/" first loses its last slash, then splits into "/a/" and "c"; "/b.txt" gives "/" and
// "b.txt". The lone "/" is not trimmed and has an empty name. Neither output may be the path
// string itself, which is still being read while they are assigned.
void SplitFoundPath(const std::string& path, std::string& folder, std::string& name) {
  std::string_view trimmed = path;
  if (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  const std::size_t slash = trimmed.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  folder.assign(slash == std::string_view::npos ? std::string_view("/") : trimmed.substr(0, name_start));
  name.assign(trimmed.substr(name_start));
}

CatalogResult<SearchAnswer> RunSearch(CatalogStore& store, EntryQuery query, std::int64_t limit,
                                      const std::function<void(SearchAnswer first)>& first_rows) {
  SearchAnswer answer;
  // One more than shown tells that there are more.
  query.limit = limit + 1;
  const CatalogResult<std::int64_t> found = FindEntries(store, query, [&](const FoundEntry& entry) {
    const auto count = static_cast<std::int64_t>(answer.rows.size());
    if (count == limit) {
      answer.more = true;
      return false;
    }
    // Counted before the row is added, so the first 200 rows leave when match 201 arrives; exactly
    // 200 matches make no partial answer. The rows are copied because the whole answer repeats
    // them.
    if (first_rows && count == kFirstRowsShown) {
      SearchAnswer first;
      first.rows = answer.rows;
      first.partial = true;
      first_rows(std::move(first));
    }
    FoundRow row;
    row.disc = entry.disc->number;
    row.disc_name = entry.disc->name;
    row.is_folder = entry.folder;
    row.size = entry.size;
    row.mtime = entry.mtime;
    SplitFoundPath(entry.path, row.folder, row.name);
    answer.rows.push_back(std::move(row));
    return true;
  });
  if (!found) return Failed{found.why()};
  return answer;
}

CatalogSearch::CatalogSearch(QObject& receiver, std::string catalog_path, SearchHooks hooks,
                             Answered answered)
    : receiver_(receiver),
      catalog_path_(std::move(catalog_path)),
      hooks_(std::move(hooks)),
      answered_(std::move(answered)) {}

CatalogSearch::~CatalogSearch() { Cancel(); }

void CatalogSearch::Cancel() {
  if (stop_) stop_->store(true);
  if (call_) call_->Cancel();
  call_ = nullptr;
  stop_ = nullptr;
}

void CatalogSearch::Start(const EntryQuery& query) {
  Cancel();
  // A new flag for each query, so stopping the old one cannot touch the new. The worker captures
  // copies and not this, so it may outlive the object.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  call_ = DetachedCall<SearchAnswer>::Start(
      receiver_,
      [stop, query, path = catalog_path_, hooks = hooks_](const DetachedCall<SearchAnswer>::Post& post) {
        const CatalogResult<std::unique_ptr<CatalogStore>> store =
            CatalogStore::Open(path, CatalogStore::Access::kRead);
        if (!store) return FailedAnswer(store.why(), path);
        (*store)->SetStopFlag(stop.get());
        if (hooks.before_query) hooks.before_query(query);
        CatalogResult<SearchAnswer> answer =
            RunSearch(**store, query, kShownRowsLimit, [&post, &hooks](SearchAnswer first) {
              post(std::move(first));
              if (hooks.after_first_rows) hooks.after_first_rows();
            });
        if (!answer) return FailedAnswer(answer.why(), path);
        return std::move(*answer);
      },
      answered_,
      [this](SearchAnswer answer) {
        // Cleared before answered_ runs, so that Running() is already false there and a query
        // started from inside it is not wiped afterwards.
        call_ = nullptr;
        stop_ = nullptr;
        answered_(std::move(answer));
      });
  stop_ = std::move(stop);
}

}  // namespace tamberlo
