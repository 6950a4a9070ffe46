#include "catalog_window/stored_cover_listing.h"

#include <vector>

#include "catalog/disc_listing.h"
#include "cover_layout/listing_text.h"
#include "cover_layout/listing_title.h"
#include "platform/core/listing_format.h"

namespace tamberlo {

// Through the listing's text, as the command line's pipe passes it, so that
// the window's cover and tamberlo-cover's cannot tell one from the other.
CatalogResult<CoverListing> StoredCoverListing(CatalogStore& store, const DiscRecord& disc,
                                               const ListingChoice& choice) {
  std::string text;
  const CatalogStatus listed =
      ListStoredDisc(store, disc, choice.options, choice.filter_text, [&text](const std::string& line) {
        text += line;
        text += kListingLineEnd;
      });
  if (!listed) return Failed{listed.why()};
  std::vector<cover::ListingLine> lines;
  std::string not_read;
  // The catalogue's own lines are always a listing.
  cover::ParseListing(text, lines, not_read);
  CoverListing listing;
  listing.title = cover::ListingFileTitle(disc.name, "");
  cover::DropTitleLine(lines, listing.title);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(lines));
  listing.kinds_known = false;
  listing.disc_number = disc.number;
  return listing;
}

}  // namespace tamberlo
