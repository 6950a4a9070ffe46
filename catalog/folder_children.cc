#include "catalog/folder_children.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/disc_writer.h"
#include "catalog/sqlite_statement.h"
#include "platform/core/checked_int.h"
#include "platform/core/find_files.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

/// Where a folder met in a scan lies: in the child of that index, directly
/// in the folder read, or in a hidden folder the listing leaves out.
constexpr std::int32_t kDirect = -1;
constexpr std::int32_t kHidden = -2;
constexpr std::int32_t kFile = -3;

/// Rows between two looks at the store's stop flag.
constexpr std::int64_t kStopCheckRows = 4096;

[[noreturn]] void Damaged() {
  throw CatalogError(CatalogError::Kind::kDamaged, Tr("the catalogue is damaged: lost folder"));
}

bool HiddenName(std::string_view name) { return name.front() == '.'; }

class ChildrenReader {
 public:
  ChildrenReader(CatalogStore& store, const DiscRecord& disc)
      : store_(store),
        disc_(disc),
        rows_(store.Db(),
              "SELECT id, parent, kind, name, size, mtime FROM entries "
              "WHERE id BETWEEN ? AND ? ORDER BY id") {
    // An older catalogue read as it stands has no spans: its folders are
    // read whole.
    if (store.SchemaVersion() >= kFirstWithSpans)
      spans_.emplace(store.Db(), "SELECT below, folders, files, bytes FROM folder_spans WHERE id = ?");
  }

  FolderChildren Read(const std::vector<std::int64_t>& folder) {
    FolderChildren read;
    if (!spans_ || !HopAll(folder, read)) {
      read = FolderChildren();
      ScanAll(folder, read);
    }
    std::stable_sort(read.children.begin(), read.children.end(), [](const FolderChild& a, const FolderChild& b) {
      if (a.folder != b.folder) return a.folder;
      return NtfsNameLess(a.name, b.name);
    });
    return read;
  }

 private:
  static constexpr int kFirstWithSpans = 4;
  /// A child folder holding more rows than this is hopped over by a new
  /// look-up; a smaller one is stepped through.
  static constexpr std::int64_t kStepOverRows = 64;

  void ScanAll(const std::vector<std::int64_t>& folder, FolderChildren& read) {
    named_folders_.clear();
    if (folder.empty()) {
      Scan(kDiscTop, disc_.first_entry, true, read);
    } else {
      for (const std::int64_t id : folder) {
        CheckInDisc(id);
        Scan(id, id + 1, false, read);
      }
    }
  }

  void CheckInDisc(std::int64_t id) const {
    // The last id there is has no room for anything inside it.
    if (id < disc_.first_entry || id > disc_.last_entry || id == std::numeric_limits<std::int64_t>::max())
      Damaged();
  }

  /// Reads the children by their spans; false when a folder on the way has
  /// none (a disc written out of walk order), to be read whole instead.
  bool HopAll(const std::vector<std::int64_t>& folder, FolderChildren& read) {
    named_folders_.clear();
    if (folder.empty()) return Hop(kDiscTop, disc_.first_entry, disc_.last_entry, read);
    for (const std::int64_t id : folder) {
      CheckInDisc(id);
      FolderTotals ignored;
      std::int64_t last = 0;
      if (!Span(id, disc_.last_entry, last, ignored)) return false;
      if (last > id && !Hop(id, id + 1, last, read)) return false;
    }
    return true;
  }

  /// The span of folder id, which must end by within: false when it has
  /// none. A span that leaves its folder or runs backwards is damage.
  bool Span(std::int64_t id, std::int64_t within, std::int64_t& last, FolderTotals& inside) {
    Statement& spans = *spans_;
    spans.Reset();
    spans.Bind(1, id);
    if (!spans.Step()) return false;
    const std::int64_t below = spans.Int(0);
    if (below < 0 || below > within - id) Damaged();
    last = id + below;
    inside.folders = spans.Int(1);
    inside.files = spans.Int(2);
    inside.bytes = spans.Int(3);
    spans.Reset();
    return true;
  }

  // The children of top are from, then each one after the previous one's
  // last descendant, up to last. The ids only ever grow and stay within
  // from..last, so no value the file holds can make the read go round.
  bool Hop(std::int64_t top, std::int64_t from, std::int64_t last, FolderChildren& read) {
    std::int64_t next = from;
    std::int64_t looked = 0;
    rows_.Reset();
    rows_.Bind(1, next).Bind(2, last);
    while (next <= last) {
      if (++looked % kStopCheckRows == 0 && store_.StopRequested())
        throw CatalogError(CatalogError::Kind::kCancelled, "stopped");
      // A disc's ids have no gaps.
      if (!rows_.Step()) Damaged();
      const std::int64_t id = rows_.Int(0);
      if (id < next) continue;  // inside a small folder stepped over
      if (id != next || rows_.Int(1) != top) Damaged();
      if (rows_.Int(2) == 0) {
        const std::string_view name = Name();
        CountFile(read.totals);
        AddFile(read, id, name);
        if (id == last) break;
        next = id + 1;
        continue;
      }
      const std::string_view name = Name();
      FolderTotals inside;
      std::int64_t end = 0;
      if (!Span(id, last, end, inside)) {
        rows_.Reset();
        return false;
      }
      if (!HiddenName(name)) {
        const std::int32_t at = AddFolder(read, id, name);
        FolderTotals& into = read.children[static_cast<std::size_t>(at)].inside;
        Add(into, inside);
        Add(read.totals, inside);
      }
      if (end == last) break;
      next = end + 1;
      if (end - id > kStepOverRows) {
        rows_.Reset();
        rows_.Bind(1, next);
      }
    }
    rows_.Reset();
    return true;
  }

  static void Add(FolderTotals& to, const FolderTotals& more) {
    to.folders = SaturatingAdd(to.folders, more.folders);
    to.files = SaturatingAdd(to.files, more.files);
    to.bytes = SaturatingAdd(to.bytes, more.bytes);
  }

  // Reads from id from on, in id order, while the rows lie below top: a
  // folder's entries follow it and end where an entry of a folder outside
  // it comes. No parent is followed, so nothing the file holds can make
  // the read go round or deeper than the rows it has; a row whose folder
  // is not met before it is damage when the whole disc is read.
  void Scan(std::int64_t top, std::int64_t from, bool whole_disc, FolderChildren& read) {
    // For each row from `from` on, in id order: where it lies if it is a
    // folder, kFile if not. A disc's ids have no gaps, so the row of an id
    // is found without a search.
    std::vector<std::int32_t> rows;
    std::int64_t last_parent = top;
    std::int32_t last_owner = kDirect;
    rows_.Reset();
    rows_.Bind(1, from).Bind(2, disc_.last_entry);
    while (rows_.Step()) {
      if (rows.size() % kStopCheckRows == kStopCheckRows - 1 && store_.StopRequested())
        throw CatalogError(CatalogError::Kind::kCancelled, Tr("stopped"));
      const std::int64_t id = rows_.Int(0);
      const std::int64_t parent = rows_.Int(1);
      std::int32_t owner = kDirect;
      if (parent == last_parent) {
        owner = last_owner;
      } else if (parent != top) {
        const std::int64_t at = parent - from;
        if (at < 0 || at >= static_cast<std::int64_t>(rows.size()) || rows[static_cast<std::size_t>(at)] == kFile) {
          if (whole_disc) Damaged();
          break;
        }
        owner = rows[static_cast<std::size_t>(at)];
      }
      if (id != from + static_cast<std::int64_t>(rows.size())) Damaged();
      last_parent = parent;
      last_owner = owner;
      if (rows_.Int(2) == 0) {
        rows.push_back(kFile);
        if (owner == kHidden) continue;
        CountFile(read.totals);
        if (owner == kDirect) AddFile(read, id, Name());
        else CountFile(read.children[static_cast<std::size_t>(owner)].inside);
        continue;
      }
      const std::string_view name = Name();
      if (owner == kHidden || HiddenName(name)) {
        rows.push_back(kHidden);
      } else if (owner == kDirect) {
        rows.push_back(AddFolder(read, id, name));
      } else {
        ++read.totals.folders;
        ++read.children[static_cast<std::size_t>(owner)].inside.folders;
        rows.push_back(owner);
      }
    }
    rows_.Reset();
  }

  /// The row's name; only folders' and the folder's own entries' are read.
  std::string_view Name() const {
    const std::string_view name = rows_.Bytes(3);
    if (name.empty()) Damaged();
    return name;
  }

  void CountFile(FolderTotals& totals) const {
    ++totals.files;
    const std::int64_t size = rows_.IsNull(4) ? -1 : rows_.Int(4);
    if (size > 0) totals.bytes = SaturatingAdd(totals.bytes, size);
  }

  // A folder met again under the same name is the first one, as the
  // listing's tree keeps it.
  std::int32_t AddFolder(FolderChildren& read, std::int64_t id, std::string_view name) {
    const auto [at, added] =
        named_folders_.emplace(std::string(name), static_cast<std::int32_t>(read.children.size()));
    if (!added) {
      read.children[static_cast<std::size_t>(at->second)].ids.push_back(id);
      return at->second;
    }
    ++read.totals.folders;
    FolderChild child;
    child.ids.push_back(id);
    child.name = name;
    child.folder = true;
    child.mtime = rows_.Int(5);
    read.children.push_back(std::move(child));
    return at->second;
  }

  void AddFile(FolderChildren& read, std::int64_t id, std::string_view name) {
    FolderChild child;
    child.ids.push_back(id);
    child.name = name;
    child.size = rows_.IsNull(4) ? -1 : rows_.Int(4);
    child.mtime = rows_.Int(5);
    read.children.push_back(std::move(child));
  }

  CatalogStore& store_;
  const DiscRecord& disc_;
  Statement rows_;
  std::optional<Statement> spans_;
  std::unordered_map<std::string, std::int32_t> named_folders_;
};

}  // namespace

std::vector<std::string_view> PathNames(std::string_view path, bool& folder) {
  folder = path.ends_with('/');
  std::vector<std::string_view> names;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty()) names.push_back(name);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return names;
}

CatalogResult<FolderChildren> ReadFolderChildren(CatalogStore& store, const DiscRecord& disc,
                                                 const std::vector<std::int64_t>& folder) {
  return CatchFailure([&] { return ChildrenReader(store, disc).Read(folder); });
}

CatalogResult<PathChildren> ReadPathChildren(CatalogStore& store, const DiscRecord& disc,
                                             const std::string& path, const WayStart& start) {
  return CatchFailure([&] {
    bool target_folder = false;
    const std::vector<std::string_view> names = PathNames(path, target_folder);
    ChildrenReader reader(store, disc);
    PathChildren way;
    way.first = std::min(start.names, names.size());
    way.levels.push_back(reader.Read(way.first == 0 ? std::vector<std::int64_t>() : start.ids));
    for (std::size_t at = way.first; at < names.size(); ++at) {
      const bool last = at + 1 == names.size();
      const std::vector<FolderChild>& children = way.levels.back().children;
      const auto step = std::find_if(children.begin(), children.end(), [&](const FolderChild& child) {
        return child.name == names[at] && child.folder == (!last || target_folder);
      });
      if (step == children.end()) break;
      way.steps.push_back(static_cast<std::size_t>(step - children.begin()));
      if (!last) way.levels.push_back(reader.Read(step->ids));
    }
    return way;
  });
}

}  // namespace tamberlo
