// StoredDisc: a catalogued disc's folders read back from the catalogue and
// served to the engine's walk as if the disc were mounted, so that its
// listing comes out of the same walk, byte for byte, without the disc.
// Inside the library only: it throws the internal CatalogError.
#pragma once

#include <string>

#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "disc_image/disc_tree.h"
#include "platform/core/find_files.h"

namespace tamberlo {

class StoredDisc : public DirectoryEnumerator {
 public:
  /// Reads every entry of disc, with its stored size and time.
  StoredDisc(CatalogStore& store, const DiscRecord& disc);

  /// The folder to scan: a path whose last name is the disc's start folder
  /// as it was walked, so that it heads the listing. No file system is read.
  const std::string& StartFolder() const { return start_folder_; }

  int ReadFolder(FolderRead& folder) override;

 private:
  std::string start_folder_;
  DiscTree tree_;
};

}  // namespace tamberlo
