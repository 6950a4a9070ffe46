// CoverListing: what the cover window sets, the title it starts from and the
// lines with their kinds, taken from the listing pane or a saved listing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cover_layout/listing_text.h"

namespace tamberlo {

class TMemo;

struct CoverListing {
  std::string title;  ///< the title the window starts from
  /// Shared with the layouts running off the GUI thread; never changed.
  std::shared_ptr<const std::vector<cover::ListingLine>> lines =
      std::make_shared<const std::vector<cover::ListingLine>>();
  bool kinds_known = false;  ///< told by the walk, not inferred from the text
  /// The disc's number in the catalogue, which its cover carries; 0 for a
  /// listing that is no catalogued disc's.
  std::int64_t disc_number = 0;
};

/// The pane's lines as the cover sets them, titled as tamberlo-cover titles
/// a scanned folder: the start folder's header when the listing begins with
/// it, else the folder's name, else "Без названия".
CoverListing ListingOfPane(const TMemo& pane, const std::string& folder);

/// A saved listing, titled after its file as tamberlo-cover titles it. On
/// failure returns false with the reason, in Russian, in error. May wait
/// for as long as the file's writer or mount does: call it off the GUI thread.
bool ReadListingFile(const std::string& path, CoverListing& listing, std::string& error);

}  // namespace tamberlo
