// MarkHeaders: which lines of a listing are the header lines of its blocks.
// The text does not say: a header is a folder's name upper-cased in ASCII
// alone, so "Музыка" heads a block and "README" may be a file. The nesting
// does say much: every block opens with its header and ends with its
// separator, a folder's names follow its subfolders' blocks, and the root
// block holds all the others. Of the readings that nest so, the one that
// makes headers of the most lines with ASCII letters wins. A listing that
// cannot nest so (listed without headers, or a scan stopped half-way) is
// read with names and separators allowed outside every block, and blocks
// left open.
#pragma once

#include <vector>

#include "cover_layout/listing_text.h"

namespace tamberlo::cover {

/// Sets the kind of every line that is not a separator to kHeader or kName.
void MarkHeaders(std::vector<ListingLine>& lines);

}  // namespace tamberlo::cover
