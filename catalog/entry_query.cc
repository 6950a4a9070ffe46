#include "catalog/entry_query.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "catalog/disc_names.h"
#include "catalog/disc_rows.h"
#include "catalog/name_key.h"
#include "catalog/schema.h"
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

/// The paths of one disc's folders, looked up by id: every match in a
/// folder shares its path. Parents are followed up in a loop, never by
/// recursion, and each must come before its entry and within the disc (ids
/// are given in walk order), so a file whose parents loop or lead astray is
/// damaged, whatever depth it claims.
class FolderPaths {
 public:
  explicit FolderPaths(sqlite3* db)
      : lookup_(db, "SELECT parent, kind, name FROM entries WHERE id = ?") {}
  /// Keeps the paths while the disc stays the same.
  void Start(const DiscRecord& disc) {
    if (disc_ == &disc) return;
    paths_.clear();
    disc_ = &disc;
  }
  /// "/" for the top, else the folder's path ending with "/". Only the
  /// folders asked for are kept: a deep chain keeps no path per level.
  const std::string& Of(std::int64_t id) {
    if (id == kTop) return top_;
    const auto found = paths_.find(id);
    if (found != paths_.end()) return found->second;
    chain_.clear();
    std::int64_t at = id;
    while (at != kTop && !paths_.contains(at)) {
      lookup_.Bind(1, at);
      if (!lookup_.Step() || lookup_.Int(1) == 0) {
        lookup_.Reset();
        throw Damaged(N_("lost folder"));
      }
      const std::int64_t parent = lookup_.Int(0);
      chain_.emplace_back(lookup_.Bytes(2));
      lookup_.Reset();
      if (parent != kTop && (parent >= at || parent < disc_->first_entry))
        throw Damaged(N_("its folders form a loop"));
      at = parent;
    }
    std::string path = at == kTop ? top_ : paths_.at(at);
    for (auto name = chain_.rbegin(); name != chain_.rend(); ++name) (path += *name) += '/';
    return paths_.emplace(id, std::move(path)).first->second;
  }
  CatalogError Damaged(const char* what) const {
    return CatalogError(CatalogError::Kind::kDamaged, Format(Tr("the catalogue is damaged: disc %lld: %s"),
                                                               static_cast<long long>(disc_->number), Tr(what)));
  }

 private:
  static constexpr std::int64_t kTop = 0;
  Statement lookup_;
  const DiscRecord* disc_ = nullptr;
  std::unordered_map<std::int64_t, std::string> paths_;
  /// The names met going up, the asked folder's first.
  std::vector<std::string> chain_;
  const std::string top_ = "/";
};

/// The path of each row of a scan in id order, kept as the walk stored
/// them: a folder's contents follow it, so the folders open above a row are
/// one stack over one string. A row out of that order has its folder's path
/// looked up.
class OpenFolders {
 public:
  explicit OpenFolders(FolderPaths& paths) : paths_(paths) {}
  void Clear() {
    open_.clear();
    path_ = "/";
  }
  /// The path of the row; a folder's stays open for what follows.
  std::string PathOf(std::int64_t id, std::int64_t parent, std::string_view name, bool folder) {
    while (!open_.empty() && open_.back().id != parent) open_.pop_back();
    if (open_.empty()) {
      path_ = paths_.Of(parent);
      open_.push_back({parent, path_.size()});
    } else {
      path_.resize(open_.back().length);
    }
    path_ += name;
    if (folder) {
      path_ += '/';
      open_.push_back({id, path_.size()});
    }
    return path_;
  }

 private:
  struct Open {
    std::int64_t id;
    std::size_t length;
  };
  FolderPaths& paths_;
  std::vector<Open> open_;
  std::string path_ = "/";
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
        open_folders_(paths_),
        scan_(store.Db(),
              "SELECT id, parent, kind, name, size, mtime FROM entries WHERE id BETWEEN ? AND ?"),
        candidates_(store.Db(),
                    "SELECT rowid FROM entry_names WHERE entry_names MATCH ? "
                    "AND rowid BETWEEN ? AND ? ORDER BY rowid"),
        entry_(store.Db(), "SELECT id, parent, kind, name, size, mtime FROM entries WHERE id = ?") {
    // Keys made with another fold than this program's would miss names:
    // the rows, folded here, answer instead.
    if (StoredFold(store) != kNameFoldVersion) fts_query_.clear();
    else if (store.SchemaVersion() >= 3)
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
        paths_.Start(disc);
        if (by_names) ScanNames(disc);
        else Scan(disc);
        if (!Flush()) break;
      }
    } else {
      Narrowed(discs);
    }
    return handed_;
  }

  /// The discs whose names could not be read: each was searched row by row.
  const std::vector<std::int64_t>& DamagedNames() const { return damaged_names_; }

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
    return more && !(query_.limit && handed_ >= *query_.limit);
  }

  void Scan(const DiscRecord& disc) {
    scan_.Bind(1, disc.first_entry).Bind(2, disc.last_entry);
    open_folders_.Clear();
    while (scan_.Step()) {
      const Row row = ReadRow(scan_);
      if (query_.whole_path) {
        std::string path = open_folders_.PathOf(row.id, row.parent, row.name, row.folder);
        if (PassesFilters(query_, row) && pattern_.Matches(path)) Keep(disc, row, std::move(path));
      } else if (PassesFilters(query_, row) && pattern_.Matches(row.name)) {
        Keep(disc, row, PathOf(row));
      }
    }
    scan_.Reset();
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
  // match are fetched. Names that are missing or do not parse to the disc's
  // count harm that disc alone: its rows answer instead, and the damage is
  // told once every disc has answered.
  void ScanNames(const DiscRecord& disc) {
    candidates_found_.clear();
    std::optional<std::int64_t> count;
    names_->Bind(1, disc.number);
    if (names_->Step()) {
      count = ForEachNameHolding(names_->Bytes(0), pattern_.ScanKey(),
                                 [this](std::int64_t at, std::string_view name) {
                                   if (pattern_.MayMatchFolded(name)) candidates_found_.push_back(at);
                                 });
    }
    names_->Reset();
    // Unsigned: a range read from a damaged file may span every id.
    const std::uint64_t entries =
        static_cast<std::uint64_t>(disc.last_entry) - static_cast<std::uint64_t>(disc.first_entry) + 1;
    if (!count || static_cast<std::uint64_t>(*count) != entries) {
      damaged_names_.push_back(disc.number);
      Scan(disc);
      return;
    }
    for (const std::int64_t at : candidates_found_) KeepById(disc, disc.first_entry + at);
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
      paths_.Start(discs[at]);
      // The index only narrows: every candidate is checked against its name.
      KeepById(discs[at], id);
    }
    candidates_.Reset();
    if (more && at < discs.size()) Flush();
  }

  const EntryQuery& query_;
  const std::function<bool(const FoundEntry&)>& each_;
  const NamePattern& pattern_;
  std::string fts_query_;
  FolderPaths paths_;
  OpenFolders open_folders_;
  Statement scan_;
  Statement candidates_;
  Statement entry_;
  /// Reads a disc's names at once; none in a catalogue too old to have them.
  std::optional<Statement> names_;
  /// The ids a disc's names let through, fetched once the names are read.
  std::vector<std::int64_t> candidates_found_;
  std::vector<FoundEntry> found_;
  std::vector<std::int64_t> damaged_names_;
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
    const std::int64_t handed = search.Run(discs);
    if (!search.DamagedNames().empty()) {
      std::string numbers;
      for (const std::int64_t number : search.DamagedNames())
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
      throw CatalogError(CatalogError::Kind::kDamaged,
                         Format(Tr("the catalogue is damaged: the search names of disc %s (its entries "
                                   "were searched one by one)"),
                                numbers.c_str()));
    }
    return handed;
  });
}

}  // namespace tamberlo
