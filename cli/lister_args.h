// Command line of tamberlo-list: the scan options and filter items it asks
// for, or the one-line description of what is wrong with it.
#pragma once

#include <string>

#include "engine/scan_args.h"
#include "listing_export/export_format.h"

namespace tamberlo {

/// The scan options, StartFolder holding FOLDER as given, and the lister's own.
struct ListerArgs : ScanArgs {
  ExportFormat format = ExportFormat::kText;
  bool help = false;
  bool version = false;
};

extern const char kListerUsage[];

/// Fills args from argv; on a bad command line returns false with error set.
/// Does not look at the file system.
bool ParseListerArgs(int argc, const char* const* argv, ListerArgs& args, std::string& error);

}  // namespace tamberlo
