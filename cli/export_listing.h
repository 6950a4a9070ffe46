// tamberlo-list --format json|csv|html: the walk runs on this thread with
// sizes and times read, and the export leaves in blocks as it grows.
#pragma once

#include "cli/lister_args.h"
#include "disc_image/disc_image_enumerator.h"

namespace tamberlo {

/// Writes the listing args ask for to standard output in args.format (not
/// text), from image when given; returns the exit status, having said on
/// standard error what went wrong.
int ExportListing(const ListerArgs& args, DiscImageEnumerator* image);

}  // namespace tamberlo
