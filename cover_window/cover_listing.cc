/*
 * Makes a CoverListing from either of its two sources, the listing pane or a saved file. Both wrap
 * the finished lines in a shared pointer to const, so layouts on other threads can read them
 * without copying. They differ in kinds_known: the pane supplies each line's kind, whereas a
 * file's kinds are inferred from its text.
 */
#include "cover_window/cover_listing.h"

#include "cover/folder_scan.h"
#include "cover/listing_file.h"
#include "cover_layout/listing_title.h"
#include "cover_layout/known_kinds.h"
#include "cover_window/cover_messages.h"
#include "platform/gui/pane/memo.h"

namespace tamberlo {

// The one place that reads the pane: each line with the kind the walk told.
CoverListing ListingOfPane(const TMemo& pane, const std::string& folder) {
  std::vector<std::string> texts;
  std::vector<LineKind> kinds;
  texts.reserve(pane.Count());
  kinds.reserve(pane.Count());
  for (std::size_t i = 0; i < pane.Count(); ++i) {
    texts.push_back(pane.Line(i));
    kinds.push_back(pane.Kind(i));
  }
  // Texts and kinds are matched by index, so the loop must add to both for each line.
  cover::KnownListing known = cover::FromKnownKinds(texts, kinds);
  CoverListing listing;
  listing.title = !known.title.empty() ? std::move(known.title) : cover::FolderTitle(folder);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(known.lines));
  listing.kinds_known = true;
  return listing;
}

bool ReadListingFile(const std::string& path, CoverListing& listing, std::string& error) {
  auto file = cover::ListingFromFile(path, std::nullopt);
  if (!file) {
    // A nonzero read_error means the file could not be read, and it is checked first; otherwise
    // its content was rejected. Either way listing is left untouched.
    error = file.why().read_error != 0 ? FileFailureReason(file.why().read_error, false)
                                       : NotAListingReason(file.why().not_a_listing);
    return false;
  }
  listing.title = std::move(file->title);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(file->lines));
  listing.kinds_known = false;
  return true;
}

}  // namespace tamberlo
