// Lines whose kinds the walk told as it wrote them, read as the cover sets
// them: nothing about the structure is guessed.
#pragma once

#include <string>
#include <vector>

#include "cover_layout/listing_text.h"
#include "platform/core/listing_format.h"

namespace tamberlo::cover {

/// A folder header is a bold header, a folder named at the last level and a
/// file are names, a separator is a gap. The start header has no line kind
/// of its own: it is the title.
LineKind CoverKindOf(tamberlo::LineKind kind);

struct KnownListing {
  std::string title;  ///< the start header's text; empty without one
  std::vector<ListingLine> lines;
};

/// texts[i] (the file system's bytes) with kinds[i]; the start header
/// becomes the title and is not set again as a line.
KnownListing FromKnownKinds(const std::vector<std::string>& texts,
                            const std::vector<tamberlo::LineKind>& kinds);

}  // namespace tamberlo::cover
