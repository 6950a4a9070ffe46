#include "cover_layout/listing_text.h"

#include "cover_layout/block_headers.h"
#include "platform/core/listing_format.h"
#include "platform/core/utf8.h"
#include "platform/core/translation.h"

namespace tamberlo::cover {
namespace {

constexpr std::string_view kLineEnd = kListingLineEnd;
constexpr std::string_view kSeparator = kListingSeparator;

}  // namespace

std::string DisplayText(std::string_view bytes) { return ShownUtf8(bytes, ControlChars::kReplace); }

namespace {

void AddLine(std::string_view line, std::vector<ListingLine>& lines) {
  if (line == kSeparator)
    lines.push_back({"", LineKind::kSeparator});
  else
    lines.push_back({DisplayText(line), LineKind::kName});
}

// In a listing as written every LF belongs to a line end (CR LF) or to a
// separator (LF CR); one saved again with LF line ends has LFs of its own.
bool CrLfEnded(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    const bool after_cr = at > 0 && bytes[at - 1] == '\r';
    const bool before_cr = at + 1 < bytes.size() && bytes[at + 1] == '\r';
    if (!after_cr && !before_cr) return false;
  }
  return true;
}

// A listing saved again with LF line ends: a text editor turns the
// separator's LF CR CR LF into LF CR LF, an empty line and a line of a lone
// CR, or just an empty line. Each of those is one separator; a CR left at a
// line's end belongs to the old line end.
void SplitLfLines(std::string_view bytes, std::vector<ListingLine>& lines) {
  bool after_empty = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line == "\r" && after_empty) {
      after_empty = false;
      continue;
    }
    after_empty = line.empty();
    if (line.empty() || line == "\r") {
      lines.push_back({"", LineKind::kSeparator});
      continue;
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    AddLine(line, lines);
  }
}

}  // namespace

NotAListing WhyNotAListing(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return NotAListing::kBinary;
  if (!bytes.empty() && bytes.find('\n') == std::string_view::npos) return NotAListing::kNoLineEnds;
  return NotAListing::kNo;
}

bool ParseListing(std::string_view bytes, std::vector<ListingLine>& lines, std::string& error) {
  lines.clear();
  switch (WhyNotAListing(bytes)) {
    case NotAListing::kBinary: error = Tr("not a listing: it holds binary data"); return false;
    case NotAListing::kNoLineEnds: error = Tr("not a listing: it has no line ends"); return false;
    case NotAListing::kNo: break;
  }
  if (CrLfEnded(bytes)) {
    while (!bytes.empty()) {
      const std::size_t end = bytes.find(kLineEnd);
      AddLine(bytes.substr(0, end), lines);
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + kLineEnd.size());
    }
  } else {
    SplitLfLines(bytes, lines);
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
