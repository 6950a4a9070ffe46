#include "cover_layout/listing_text.h"

#include "cover_layout/block_headers.h"
#include "platform/core/listing_format.h"
#include "platform/core/utf8.h"

namespace tamberlo::cover {
namespace {

constexpr std::string_view kLineEnd = kListingLineEnd;
constexpr std::string_view kSeparator = kListingSeparator;

}  // namespace

std::string DisplayText(std::string_view bytes) { return ShownUtf8(bytes, ControlChars::kReplace); }

bool ParseListing(std::string_view bytes, std::vector<ListingLine>& lines, std::string& error) {
  lines.clear();
  if (bytes.find('\0') != std::string_view::npos) {
    error = "not a listing: it holds binary data";
    return false;
  }
  if (!bytes.empty() && !bytes.ends_with(kLineEnd)) {
    error = "not a listing: its lines do not end in CR LF";
    return false;
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find(kLineEnd);
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + kLineEnd.size());
    if (line == kSeparator)
      lines.push_back({"", LineKind::kSeparator});
    else
      lines.push_back({DisplayText(line), LineKind::kName});
  }
  MarkHeaders(lines);
  return true;
}

std::string FirstHeader(const std::vector<ListingLine>& lines) {
  for (const ListingLine& line : lines)
    if (line.kind == LineKind::kHeader) return line.text;
  return {};
}

}  // namespace tamberlo::cover
