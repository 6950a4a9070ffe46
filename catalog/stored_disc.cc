/*
 * Loads one catalogued disc into a tree in memory, then answers folder reads from that tree as if
 * the disc were there. The constructor runs the only query; ReadFolder no longer needs the
 * database.
 */
#include "catalog/stored_disc.h"

#include <cerrno>
#include <string_view>
#include <unordered_map>

#include "catalog/sqlite_statement.h"
#include "platform/core/path_delim.h"
#include "platform/core/translation.h"

namespace tamberlo {

StoredDisc::StoredDisc(CatalogStore& store, const DiscRecord& disc)
    : start_folder_(std::string(1, PathDelim) + disc.root_name) {
  // Entries come in id order, a folder before its contents.
  std::unordered_map<std::int64_t, DiscTree::FolderIndex> folders{{0, DiscTree::kRoot}};
  Statement entries(store.Db(),
                    "SELECT id, parent, kind, name, size, mtime FROM entries WHERE id BETWEEN ? AND ?");
  entries.Bind(1, disc.first_entry).Bind(2, disc.last_entry);
  while (entries.Step()) {
    const auto parent = folders.find(entries.Int(1));
    const std::string_view name = entries.Bytes(3);
    // Only folders already read are in the map, so this also catches a parent that is a file or
    // lies outside the disc's id range.
    if (parent == folders.end() || name.empty())
      throw CatalogError(CatalogError::Kind::kDamaged, Tr("the catalogue is damaged: lost folder"));
    const bool folder = entries.Int(2) != 0;
    // An unknown size is NULL in the table and -1 in the tree; 0 is a real size.
    const EntryInfo info{entries.IsNull(4) ? -1 : entries.Int(4), entries.Int(5), true};
    const DiscTree::FolderIndex index = tree_.AddEntry(parent->second, name, folder, info);
    if (folder) folders.emplace(entries.Int(0), index);
  }
}

int StoredDisc::ReadFolder(FolderRead& folder) {
  // Path views into this string, so it must live until the lookup is done.
  const std::string full_path = folder.Path();
  std::string_view path = full_path;
  const std::vector<GivenEntry>* entries = nullptr;
  if (path.starts_with(start_folder_)) {
    // The tree's paths start below the disc's own folder: with root_name "Mix" and "/" as
    // delimiter, "/Mix/a/b/" is looked up as "a/b".
    path.remove_prefix(start_folder_.size());
    if (!path.empty() && path.front() != PathDelim && start_folder_.size() > 1) path = "\0";
    while (!path.empty() && path.front() == PathDelim) path.remove_prefix(1);
    while (!path.empty() && path.back() == PathDelim) path.remove_suffix(1);
    entries = tree_.Folder(path);
  }
  // Still null for a path outside start_folder_, which is thus reported like a folder the tree
  // lacks.
  if (entries == nullptr) return FillFolderRead(folder, ENOENT, nullptr, 0);
  return FillFolderRead(folder, 0, entries->data(), entries->size());
}

}  // namespace tamberlo
