// A catalogued disc's listing as the cover window sets it: the same text
// that "tamberlo-catalog show" writes, read as tamberlo-cover reads a
// listing titled with the disc's name.
#pragma once

#include <string>

#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog/disc_record.h"
#include "cover_window/cover_listing.h"
#include "engine/scan_options.h"

namespace tamberlo {

/// The listing options a catalogued disc's cover is made with: the main
/// window's, where there is one.
struct ListingChoice {
  ScanOptions options;
  std::string filter_text;  ///< the extension list's whole text
};

/// The listing of folder on disc ("" for the whole disc) with choice, as
/// tamberlo-catalog show writes it: each line ending in CR LF.
CatalogResult<std::string> StoredListingText(CatalogStore& store, const DiscRecord& disc,
                                             const ListingChoice& choice, const std::string& folder);

/// Reads disc's listing from store with choice: of the folder at folder
/// ("/a/b/"), titled with its name, when one is given.
CatalogResult<CoverListing> StoredCoverListing(CatalogStore& store, const DiscRecord& disc,
                                               const ListingChoice& choice, const std::string& folder = {});

}  // namespace tamberlo
