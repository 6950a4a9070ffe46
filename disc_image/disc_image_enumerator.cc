#include "disc_image/disc_image_enumerator.h"

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/core/path_delim.h"

namespace tamberlo {
namespace {

// The path of a folder below start ("" for start itself), without leading
// or trailing delimiters; false for a path that is not start or below it.
bool FolderBelow(std::string_view path, std::string_view start, std::string_view& relative) {
  while (path.size() > start.size() && path.back() == PathDelim) path.remove_suffix(1);
  if (!path.starts_with(start)) return false;
  path.remove_prefix(start.size());
  if (!path.empty() && path.front() != PathDelim) return false;
  while (!path.empty() && path.front() == PathDelim) path.remove_prefix(1);
  relative = path;
  return true;
}

}  // namespace

DiscImageEnumerator::DiscImageEnumerator(std::unique_ptr<DiscImage> image)
    : image_(std::move(image)), start_folder_(image_->Path() + PathDelim + image_->Label()) {}

int DiscImageEnumerator::ReadFolder(FolderRead& folder) {
  if (image_) {
    DiscRead read = image_->ReadFolders(folder.with_info, &stop_);
    tree_ = std::move(read.tree);
    damage_ = std::move(read.damage);
    image_.reset();
  }
  std::string_view relative;
  bool unreadable = false;
  const std::vector<GivenEntry>* entries =
      tree_ && FolderBelow(folder.Path(), start_folder_, relative)
          ? tree_->Folder(relative, &unreadable)
          : nullptr;
  if (entries == nullptr) return FillFolderRead(folder, unreadable ? EIO : ENOENT, nullptr, 0);
  return FillFolderRead(folder, 0, entries->data(), entries->size());
}

}  // namespace tamberlo
