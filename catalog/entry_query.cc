#include "catalog/entry_query.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "catalog/disc_names.h"
#include "catalog/disc_rows.h"
#include "catalog/name_key.h"
#include "catalog/sqlite_statement.h"
#include "catalog/write_transaction.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

struct Row {
  std::int64_t id = 0;
  std::int64_t parent = 0;
  bool folder = false;
  std::string_view name;
  std::int64_t size = -1;
  std::int64_t mtime = 0;
};

Row ReadRow(const Statement& row) {
  return {row.Int(0), row.Int(1), row.Int(2) != 0, row.Bytes(3),
          row.IsNull(4) ? -1 : row.Int(4), row.Int(5)};
}

bool PassesFilters(const EntryQuery& query, const Row& row) {
  if ((query.min_size || query.max_size) && (row.folder || row.size < 0)) return false;
  if (query.min_size && row.size < *query.min_size) return false;
  if (query.max_size && row.size > *query.max_size) return false;
  if (query.newer && row.mtime < *query.newer) return false;
  if (query.older && row.mtime >= *query.older) return false;
  return true;
}

/// The paths of one disc's folders, looked up by id and kept once built:
/// every match of a folder shares them.
class FolderPaths {
 public:
  explicit FolderPaths(sqlite3* db)
      : lookup_(db, "SELECT parent, name FROM entries WHERE id = ?") {}
  void Clear() { paths_.clear(); }
  /// "/" for the top, else the folder's path ending with "/".
  const std::string& Of(std::int64_t id) {
    if (id == 0) return top_;
    const auto found = paths_.find(id);
    if (found != paths_.end()) return found->second;
    lookup_.Bind(1, id);
    if (!lookup_.Step()) {
      lookup_.Reset();
      throw CatalogError(CatalogError::Kind::kDamaged, Tr("the catalogue is damaged: lost folder"));
    }
    const std::int64_t parent = lookup_.Int(0);
    const std::string name(lookup_.Bytes(1));
    lookup_.Reset();
    std::string path = Of(parent) + name + "/";
    return paths_.emplace(id, std::move(path)).first->second;
  }
  /// Records a folder met in id order, whose parent is known already.
  void Add(std::int64_t id, std::int64_t parent, std::string_view name) {
    paths_.emplace(id, Of(parent) + std::string(name) + "/");
  }

 private:
  Statement lookup_;
  std::unordered_map<std::int64_t, std::string> paths_;
  const std::string top_ = "/";
};

/// Hands out the matches disc by disc, each disc's sorted by path: ids run
/// in disc order, a disc's entries one range of them.
class Search {
 public:
  Search(CatalogStore& store, const EntryQuery& query, const NamePattern& pattern,
         const std::function<bool(const FoundEntry&)>& each)
      : query_(query),
        each_(each),
        pattern_(pattern),
        fts_query_(query.whole_path ? std::string() : TrigramQuery(pattern_.IndexKey())),
        paths_(store.Db()),
        scan_(store.Db(),
              "SELECT id, parent, kind, name, size, mtime FROM entries WHERE id BETWEEN ? AND ?"),
        candidates_(store.Db(),
                    "SELECT rowid FROM entry_names WHERE entry_names MATCH ? "
                    "AND rowid BETWEEN ? AND ? ORDER BY rowid"),
        entry_(store.Db(), "SELECT id, parent, kind, name, size, mtime FROM entries WHERE id = ?") {
    if (store.SchemaVersion() >= 2)
      names_.emplace(store.Db(), "SELECT names FROM disc_names WHERE disc = ?");
  }

  std::int64_t Run(const std::vector<DiscRecord>& discs) {
    if (discs.empty()) return 0;
    if (fts_query_.empty()) {
      // A regular expression without a sure run of letters lets every name
      // through the names: reading the rows in order is then cheaper.
      const bool by_names = names_ && !query_.whole_path &&
                            !(query_.form == NamePattern::Form::kRegex && pattern_.ScanKey().empty());
      for (const DiscRecord& disc : discs) {
        const bool more = by_names ? ScanNames(disc) : Scan(disc);
        if (!more || !Flush()) break;
      }
    } else {
      Narrowed(discs);
    }
    return handed_;
  }

 private:
  void Keep(const DiscRecord& disc, const Row& row, std::string path) {
    // A folder's own size is kept for the exports; find tells none.
    found_.push_back({&disc, std::move(path), row.folder, row.folder ? -1 : row.size, row.mtime});
  }

  std::string PathOf(const Row& row) {
    return paths_.Of(row.parent) + std::string(row.name) + (row.folder ? "/" : "");
  }

  /// Sorts and hands out the disc's matches; false once no more are wanted.
  bool Flush() {
    std::sort(found_.begin(), found_.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return PathLess(a.path, b.path); });
    bool more = true;
    for (const FoundEntry& entry : found_) {
      if (query_.limit && handed_ >= *query_.limit) {
        more = false;
        break;
      }
      ++handed_;
      if (!each_(entry)) {
        more = false;
        break;
      }
    }
    found_.clear();
    paths_.Clear();
    return more && !(query_.limit && handed_ >= *query_.limit);
  }

  bool Scan(const DiscRecord& disc) {
    scan_.Bind(1, disc.first_entry).Bind(2, disc.last_entry);
    while (scan_.Step()) {
      const Row row = ReadRow(scan_);
      if (query_.whole_path) {
        if (row.folder) paths_.Add(row.id, row.parent, row.name);
        if (!PassesFilters(query_, row)) continue;
        std::string path = PathOf(row);
        if (pattern_.Matches(path)) Keep(disc, row, std::move(path));
      } else if (PassesFilters(query_, row) && pattern_.Matches(row.name)) {
        Keep(disc, row, PathOf(row));
      }
    }
    scan_.Reset();
    return true;
  }

  /// Keeps the entry id when its row passes the filters and the pattern.
  void KeepById(const DiscRecord& disc, std::int64_t id) {
    entry_.Bind(1, id);
    if (entry_.Step()) {
      const Row row = ReadRow(entry_);
      if (PassesFilters(query_, row) && pattern_.Matches(row.name)) Keep(disc, row, PathOf(row));
    }
    entry_.Reset();
  }

  // The disc's folded names read in place: only the rows of names that can
  // match are fetched.
  bool ScanNames(const DiscRecord& disc) {
    names_->Bind(1, disc.number);
    if (!names_->Step()) {
      names_->Reset();
      throw CatalogError(CatalogError::Kind::kDamaged, Tr("the catalogue is damaged: lost names"));
    }
    const std::int64_t count = ForEachNameHolding(
        names_->Bytes(0), pattern_.ScanKey(), [this, &disc](std::int64_t at, std::string_view name) {
          if (pattern_.MayMatchFolded(name)) candidates_found_.push_back(disc.first_entry + at);
        });
    names_->Reset();
    if (count != disc.last_entry - disc.first_entry + 1)
      throw CatalogError(CatalogError::Kind::kDamaged, Tr("the catalogue is damaged: lost names"));
    for (const std::int64_t id : candidates_found_) KeepById(disc, id);
    candidates_found_.clear();
    return true;
  }

  // One query of the index for every disc: its candidates come in id order,
  // so disc after disc, and a limit stops it early.
  void Narrowed(const std::vector<DiscRecord>& discs) {
    candidates_.BindText(1, fts_query_)
        .Bind(2, discs.front().first_entry)
        .Bind(3, discs.back().last_entry);
    std::size_t at = 0;
    bool more = true;
    while (more && candidates_.Step()) {
      const std::int64_t id = candidates_.Int(0);
      while (more && at < discs.size() && id > discs[at].last_entry) {
        more = Flush();
        ++at;
      }
      if (!more || at == discs.size()) break;
      if (id < discs[at].first_entry) continue;
      // The index only narrows: every candidate is checked against its name.
      KeepById(discs[at], id);
    }
    candidates_.Reset();
    if (more && at < discs.size()) Flush();
  }

  const EntryQuery& query_;
  const std::function<bool(const FoundEntry&)>& each_;
  const NamePattern& pattern_;
  const std::string fts_query_;
  FolderPaths paths_;
  Statement scan_;
  Statement candidates_;
  Statement entry_;
  /// Reads a disc's names at once; none in a catalogue too old to have them.
  std::optional<Statement> names_;
  /// The ids a disc's names let through, fetched once the names are read.
  std::vector<std::int64_t> candidates_found_;
  std::vector<FoundEntry> found_;
  std::int64_t handed_ = 0;
};

}  // namespace

bool PathLess(const std::string& a, const std::string& b) {
  // "/" sorts before every byte a name can hold.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i] == '/' ? 0 : a[i]);
    const auto y = static_cast<unsigned char>(b[i] == '/' ? 0 : b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

CatalogResult<std::int64_t> FindEntries(CatalogStore& store, const EntryQuery& query,
                                        const std::function<bool(const FoundEntry&)>& each) {
  const CatalogResult<std::unique_ptr<NamePattern>> pattern =
      NamePattern::Compile(query.form, query.pattern);
  if (!pattern) return Failed{pattern.why()};
  return CatchFailure([&]() -> std::int64_t {
    ReadTransaction snapshot(store);
    Search search(store, query, **pattern, each);
    std::vector<DiscRecord> discs;
    if (query.disc) {
      auto disc = ReadDisc(store, *query.disc);
      if (!disc)
        throw CatalogError(CatalogError::Kind::kOther,
                           Format(Tr("no disc %lld in the catalogue"), static_cast<long long>(*query.disc)));
      discs.push_back(std::move(*disc));
    } else {
      ReadEachDisc(store, [&discs](const DiscRecord& disc) {
        // A disc without entries holds no match and no id range.
        if (disc.last_entry >= disc.first_entry) discs.push_back(disc);
      });
    }
    if (query.disc && discs.front().last_entry < discs.front().first_entry) return 0;
    return search.Run(discs);
  });
}

}  // namespace tamberlo
