/*
 * Turns lines whose kinds came with them into a cover's title and lines: FromKnownKinds takes the
 * title out, and CoverKindOf maps the kind of each line that stays, in the order given.
 */
#include "cover_layout/known_kinds.h"

namespace tamberlo::cover {

LineKind CoverKindOf(tamberlo::LineKind kind) {
  switch (kind) {
    case tamberlo::LineKind::kStartHeader:
    case tamberlo::LineKind::kFolderHeader: return LineKind::kHeader;
    case tamberlo::LineKind::kLastLevelFolder: return LineKind::kFolderName;
    case tamberlo::LineKind::kSeparator: return LineKind::kSeparator;
    case tamberlo::LineKind::kFile: break;
  }
  return LineKind::kName;
}

KnownListing FromKnownKinds(const std::vector<std::string>& texts,
                            const std::vector<tamberlo::LineKind>& kinds) {
  KnownListing listing;
  listing.lines.reserve(texts.size());
  // Stops at the shorter of the two vectors, so a text without a kind is left out.
  for (std::size_t i = 0; i < texts.size() && i < kinds.size(); ++i) {
    // A later start header, once the title has text, falls through and is set as a header line.
    if (kinds[i] == tamberlo::LineKind::kStartHeader && listing.title.empty()) {
      listing.title = DisplayText(texts[i]);
      continue;
    }
    const LineKind kind = CoverKindOf(kinds[i]);
    listing.lines.push_back({kind == LineKind::kSeparator ? "" : DisplayText(texts[i]), kind});
  }
  return listing;
}

}  // namespace tamberlo::cover
