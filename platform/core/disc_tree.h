// DiscTree: the folders of a disc image held in memory, names and kinds only,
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

  /// Adds the entry whose path below the root is the given names, each one
  /// non-empty; folders on the way that are not there yet are added as well.
  /// Adding a folder that is there already changes nothing.
  void Add(const std::vector<std::string_view>& names, bool folder);

  /// The entries of the folder at relative ("" for the root, else names
  /// joined by "/"), in the order added; null when there is no such folder.
  const std::vector<GivenEntry>* Folder(std::string_view relative) const;

  /// How many entries were added, the folders made on the way included.
  std::size_t EntryCount() const { return entry_count_; }

 private:
  std::string_view Keep(std::string_view name);

  /// Folder path below the root -> its entries; the root is always there.
  std::unordered_map<std::string, std::vector<GivenEntry>> folders_;
  /// Every name's bytes, in blocks that never move once filled, so that the
  /// entries' views stay valid and a name costs no allocation of its own.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_used_ = 0;
  std::size_t block_size_ = 0;
  std::size_t entry_count_ = 0;
};

}  // namespace tamberlo
