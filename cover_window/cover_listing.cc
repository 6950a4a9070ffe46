#include "cover_window/cover_listing.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cover/folder_scan.h"
#include "cover_layout/listing_title.h"
#include "cover_layout/known_kinds.h"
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
  cover::KnownListing known = cover::FromKnownKinds(texts, kinds);
  CoverListing listing;
  listing.title = !known.title.empty() ? std::move(known.title) : cover::FolderTitle(folder);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(known.lines));
  listing.kinds_known = true;
  return listing;
}

bool ReadListingFile(const std::string& path, CoverListing& listing, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  std::vector<cover::ListingLine> lines;
  if (!cover::ParseListing(bytes, lines, error)) {
    error = path + ": " + error;
    return false;
  }
  listing.title = cover::ListingFileTitle(std::nullopt, path);
  cover::DropTitleLine(lines, listing.title);
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(lines));
  listing.kinds_known = false;
  return true;
}

}  // namespace tamberlo
