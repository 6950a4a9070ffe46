/*
 * Turns a folder of a catalogued disc into the text of its listing, and that text into the lines
 * and title of a cover. StoredCoverListing calls StoredListingText and parses what it returns; a
 * failure in the store is passed up with its reason, and any text gathered by then is dropped.
 */
#include "catalog_window/stored_cover_listing.h"

#include <string_view>
#include <vector>

#include "catalog/disc_listing.h"
#include "cover_layout/listing_text.h"
#include "cover_layout/listing_title.h"
#include "platform/core/listing_format.h"

namespace tamberlo {

// Through the listing's text, as the command line's pipe passes it, so that
// the window's cover and tamberlo-cover's cannot tell one from the other.
CatalogResult<std::string> StoredListingText(CatalogStore& store, const DiscRecord& disc,
                                             const ListingChoice& choice, const std::string& folder) {
  std::string text;
  const CatalogStatus listed = ListStoredFolder(store, disc, folder, choice.options, choice.filter_text,
                                                [&text](const std::string& line) {
                                                  text += line;
                                                  text += kListingLineEnd;
                                                });
  if (!listed) return Failed{listed.why()};
  return text;
}

CatalogResult<CoverListing> StoredCoverListing(CatalogStore& store, const DiscRecord& disc,
                                               const ListingChoice& choice, const std::string& folder) {
  const CatalogResult<std::string> read = StoredListingText(store, disc, choice, folder);
  if (!read) return Failed{read.why()};
  const std::string& text = *read;
  std::vector<cover::ListingLine> lines;
  std::string not_read;
  // The catalogue's own lines are always a listing.
  cover::ParseListing(text, lines, not_read);
  CoverListing listing;
  // The title is the folder's last name: "/a/b/" loses its end slash, then everything up to the
  // last "/" left, which gives "b". Both "" and "/" end up empty and take the disc's name.
  std::string_view own = folder;
  while (own.ends_with('/')) own.remove_suffix(1);
  own.remove_prefix(own.rfind('/') == std::string_view::npos ? 0 : own.rfind('/') + 1);
  listing.title = cover::ListingFileTitle(own.empty() ? disc.name : std::string(own), "");
  cover::DropTitleLine(lines, listing.title);
  // The move empties lines, so every change to them has to come before it.
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(lines));
  listing.kinds_known = false;
  listing.disc_number = disc.number;
  return listing;
}

}  // namespace tamberlo
