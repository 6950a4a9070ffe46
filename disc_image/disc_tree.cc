/*
 * Builds a disc's folder tree in memory and looks folders up in it by path. Adding a full path and
 * adding below a known folder both go through AddEntry, which copies the name into shared blocks
 * and gives each new folder an index. Entries and subfolder maps hold views into those blocks, so
 * the blocks must live as long as the tree.
 */
#include "disc_image/disc_tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tamberlo {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

DiscTree::DiscTree() : folders_(1) {}
DiscTree::DiscTree(DiscTree&&) noexcept = default;
DiscTree& DiscTree::operator=(DiscTree&&) noexcept = default;
DiscTree::~DiscTree() = default;

// Copies name into the current block, or into a new one when the room left is too small; that room
// is then never used. With 60000 bytes used, 5536 are left, so a name of 6000 starts a new block.
// Names must not be empty, since an empty first one would find no block to point into.
std::string_view DiscTree::Keep(std::string_view name) {
  if (block_size_ - block_used_ < name.size()) {
    // A name longer than a block gets a block of its own size.
    block_size_ = std::max(kBlockSize, name.size());
    blocks_.push_back(std::make_unique<char[]>(block_size_));
    block_used_ = 0;
  }
  char* at = blocks_.back().get() + block_used_;
  std::memcpy(at, name.data(), name.size());
  block_used_ += name.size();
  return std::string_view(at, name.size());
}

void DiscTree::Add(const std::vector<std::string_view>& names, bool folder,
                   const EntryInfo& info) {
  FolderIndex parent = kRoot;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    parent = AddEntry(parent, names[i], !last || folder, last ? info : EntryInfo{});
  }
}

DiscTree::FolderIndex DiscTree::AddEntry(FolderIndex parent, std::string_view name, bool folder,
                                         const EntryInfo& info) {
  // A folder is entered in its parent once, when it is first met, whether
  // on its own or on the way to an entry inside it.
  if (folder) {
    // Only folders are looked up; files with equal names are each added.
    const auto found = folders_[parent].subfolders.find(name);
    if (found != folders_[parent].subfolders.end()) return found->second;
  }
  const std::string_view kept = Keep(name);
  folders_[parent].entries.push_back({kept, folder, info});
  ++entry_count_;
  if (!folder) return parent;
  // The index the new node gets from emplace_back below. That call may move every node, so folders
  // are referred to by index, not by reference.
  const FolderIndex added = folders_.size();
  folders_[parent].subfolders.emplace(kept, added);
  folders_.emplace_back();
  return added;
}

void DiscTree::AddUnreadableFolder(FolderIndex parent, std::string_view name) {
  folders_[AddEntry(parent, name, true)].unreadable = true;
}

const std::vector<GivenEntry>* DiscTree::Folder(std::string_view relative,
                                                bool* unreadable) const {
  FolderIndex at = kRoot;
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    // Without a slash, substr takes the whole rest as the last name.
    const auto found = folders_[at].subfolders.find(relative.substr(0, slash));
    if (found == folders_[at].subfolders.end()) return nullptr;
    at = found->second;
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
  }
  if (unreadable != nullptr) *unreadable = folders_[at].unreadable;
  return folders_[at].unreadable ? nullptr : &folders_[at].entries;
}

}  // namespace tamberlo
