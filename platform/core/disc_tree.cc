#include "platform/core/disc_tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tamberlo {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

DiscTree::DiscTree() { folders_.emplace(std::string(), std::vector<GivenEntry>()); }
DiscTree::DiscTree(DiscTree&&) noexcept = default;
DiscTree& DiscTree::operator=(DiscTree&&) noexcept = default;
DiscTree::~DiscTree() = default;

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

void DiscTree::Add(const std::vector<std::string_view>& names, bool folder) {
  std::string parent;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const bool is_folder = !last || folder;
    std::string path =
        parent.empty() ? std::string(names[i]) : parent + '/' + std::string(names[i]);
    // A folder is entered in its parent once, when it is first met, whether
    // on its own or on the way to an entry inside it.
    if (!is_folder || folders_.find(path) == folders_.end()) {
      std::vector<GivenEntry>& siblings = folders_[parent];
      siblings.push_back({Keep(names[i]), is_folder});
      ++entry_count_;
      if (is_folder) folders_.emplace(path, std::vector<GivenEntry>());
    }
    parent = std::move(path);
  }
}

const std::vector<GivenEntry>* DiscTree::Folder(std::string_view relative) const {
  const auto found = folders_.find(std::string(relative));
  return found == folders_.end() ? nullptr : &found->second;
}

}  // namespace tamberlo
