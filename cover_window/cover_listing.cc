#include "cover_window/cover_listing.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cover_layout/listing_title.h"
#include "platform/gui/memo.h"

namespace tamberlo {
namespace {

std::string FolderName(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.substr(folder.rfind('/') + 1);
}

// The walk writes the start folder's name in ASCII capitals, other letters
// as they are.
std::string AsHeader(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

}  // namespace

// The one place that reads the pane. Its lines carry no kinds yet, so they
// are read back as a listing file is, and the kinds are inferred.
CoverListing ListingOfPane(const TMemo& pane, const std::string& folder) {
  std::vector<cover::ListingLine> lines;
  std::string error;
  if (!cover::ParseListing(pane.Text(), lines, error)) {
    lines.clear();
    for (std::size_t i = 0; i < pane.Count(); ++i)
      lines.push_back({cover::DisplayText(pane.Line(i)), cover::LineKind::kName});
  }
  CoverListing listing;
  const std::string name = FolderName(folder);
  const std::string header = cover::DisplayText(AsHeader(name));
  if (!name.empty() && !lines.empty() && lines.front().kind == cover::LineKind::kHeader &&
      lines.front().text == header) {
    listing.title = header;
    lines.erase(lines.begin());
  } else {
    listing.title = name.empty() ? std::string(cover::kUntitled) : cover::DisplayText(name);
  }
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(lines));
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
