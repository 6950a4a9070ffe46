// DiscImageEnumerator: the folders of a disc image served to the folder walk
// as if they were mounted, so that the walk, its order, masks and hidden
// rules run unchanged over an image.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "disc_image/disc_image.h"
#include "platform/core/find_files.h"

namespace tamberlo {

class DiscImageEnumerator : public DirectoryEnumerator {
 public:
  explicit DiscImageEnumerator(std::unique_ptr<DiscImage> image);

  /// The folder to scan: the image's path with the disc's label as its last
  /// name, so that the label heads the listing. No file system has a folder
  /// there, since the image itself is a file.
  const std::string& StartFolder() const { return start_folder_; }
  /// Once the scan is over: what was wrong with the image.
  const DiscDamage& Damage() const { return damage_; }
  /// Asks the read of the image, which runs on the scan's worker, to end
  /// soon; safe from any thread. Call it beside the scan job's Terminate.
  void Stop() { stop_.store(true, std::memory_order_relaxed); }

  /// Serves the folder of folder's pattern from the image, whose folders are
  /// all read at the first call, on the thread that makes it.
  int ReadFolder(FolderRead& folder) override;

 private:
  /// Open until the first ReadFolder has read it.
  std::unique_ptr<DiscImage> image_;
  const std::string start_folder_;
  std::optional<DiscTree> tree_;
  DiscDamage damage_;
  std::atomic<bool> stop_{false};
};

}  // namespace tamberlo
