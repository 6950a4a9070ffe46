// DiscTree: the folders of a disc image held in memory, names, kinds, sizes and times only,
// so that a listing can be served from it after the image is closed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/find_files.h"

namespace tamberlo {

class DiscTree {
 public:
  DiscTree();
  DiscTree(DiscTree&&) noexcept;
  DiscTree& operator=(DiscTree&&) noexcept;
  ~DiscTree();

  /// A folder of the tree, the root being kRoot.
  using FolderIndex = std::size_t;
  static constexpr FolderIndex kRoot = 0;

  /// Adds the entry whose path below the root is the given names, each one
  /// non-empty; folders on the way that are not there yet are added as well.
  /// Adding a folder that is there already changes nothing. info is the
  /// entry's own size and time (a folder made on the way has none).
  void Add(const std::vector<std::string_view>& names, bool folder, const EntryInfo& info = {});
  /// Adds the entry name (non-empty) to the folder parent, as Add does, and
  /// returns the subfolder for a folder, else parent. A walk that goes down
  /// folder by folder so costs the same at any depth.
  FolderIndex AddEntry(FolderIndex parent, std::string_view name, bool folder,
                       const EntryInfo& info = {});

  /// Adds the folder name to parent as one whose contents cannot be read:
  /// a CD's data track that holds no file system it can be listed by.
  void AddUnreadableFolder(FolderIndex parent, std::string_view name);

  /// The entries of the folder at relative ("" for the root, else names
  /// joined by "/"), in the order added; null when there is no such folder,
  /// or when it cannot be read (unreadable is then set, when given).
  const std::vector<GivenEntry>* Folder(std::string_view relative,
                                        bool* unreadable = nullptr) const;

  /// How many entries were added, the folders made on the way included.
  std::size_t EntryCount() const { return entry_count_; }

 private:
  std::string_view Keep(std::string_view name);

  struct FolderNode {
    std::vector<GivenEntry> entries;
    /// Each subfolder's name -> its index; names are views of blocks_.
    std::unordered_map<std::string_view, FolderIndex> subfolders;
    bool unreadable = false;
  };

  /// Every folder, the root first; a folder is found from its parent by
  /// name, so that no path is ever built and depth costs nothing.
  std::vector<FolderNode> folders_;
  /// Every name's bytes, in blocks that never move once filled, so that the
  /// entries' views stay valid and a name costs no allocation of its own.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_used_ = 0;
  std::size_t block_size_ = 0;
  std::size_t entry_count_ = 0;
};

}  // namespace tamberlo
