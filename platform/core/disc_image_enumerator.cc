/*
 * Serves folder listings of a disc image from memory. The first ReadFolder takes the folder tree
 * and the damage report from the image and then releases it; later calls are answered from the
 * tree alone.
 */
#include "platform/core/disc_image_enumerator.h"

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/core/path_delim.h"

namespace tamberlo {
namespace {

// The folder part of a pattern below start ("" for start itself), without
// its trailing delimiter; false for a pattern that is not below start.
bool FolderBelow(std::string_view pattern, std::string_view start, std::string_view& relative) {
  // The delimiter must follow start directly, or a sibling that merely begins with the same text
  // would pass. Comparing the sizes first keeps the index in range.
  if (!pattern.starts_with(start) || pattern.size() == start.size() ||
      pattern[start.size()] != PathDelim)
    return false;
  pattern.remove_prefix(start.size() + 1);
  const std::size_t mask = pattern.rfind(PathDelim);
  relative = mask == std::string_view::npos ? std::string_view() : pattern.substr(0, mask);
  return true;
}

}  // namespace

DiscImageEnumerator::DiscImageEnumerator(std::unique_ptr<DiscImage> image)
    : image_(std::move(image)), start_folder_(image_->Path() + PathDelim + image_->Label()) {}

int DiscImageEnumerator::ReadFolder(FolderRead& folder) {
  if (image_) {
    DiscRead read = image_->ReadFolders();
    tree_ = std::move(read.tree);
    damage_ = std::move(read.damage);
    image_.reset();
  }
  std::string_view relative;
  const std::vector<GivenEntry>* entries =
      tree_ && FolderBelow(folder.Pattern(), start_folder_, relative) ? tree_->Folder(relative)
                                                                      : nullptr;
  // Having no tree, a pattern outside the start folder and an unknown folder all end here as
  // ENOENT.
  if (entries == nullptr) return FillFolderRead(folder, ENOENT, nullptr, 0);
  return FillFolderRead(folder, 0, entries->data(), entries->size());
}

}  // namespace tamberlo
