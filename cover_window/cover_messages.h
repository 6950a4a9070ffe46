// What the cover window says when a listing cannot be opened, a cover cannot
// be saved or printed: in Russian, like everything else the window shows,
// whatever the system's own messages are written in.
#pragma once

#include <string>

#include "cover/cover_printer.h"
#include "cover_layout/listing_text.h"
#include "platform/gui/file_failure_reason.h"

namespace tamberlo {

/// Why bytes read from a file are not a listing.
std::string NotAListingReason(cover::NotAListing why);

/// Why a printer named printer_name did not print the cover.
std::string PrintFailureReason(cover::PrintFailure failure, const std::string& printer_name);

}  // namespace tamberlo
