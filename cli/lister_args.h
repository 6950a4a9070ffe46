// Command line of tamberlo-list: the scan options and filter items it asks
// for, or the one-line description of what is wrong with it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/search_thread.h"
#include "listing_export/export_format.h"
#include "platform/core/command_line.h"

namespace tamberlo {

struct ListerArgs {
  ScanOptions options;  ///< StartFolder holds FOLDER as given
  /// Extension filter items in the order given, each starting with ".".
  std::vector<std::string> extensions;
  ExportFormat format = ExportFormat::kText;
  bool help = false;
  bool version = false;
};

extern const char kListerUsage[];

/// The scan options (-L, -e, -d, -f, -R, -k), which tamberlo-cover takes too.
std::span<const OptionSpec> ScanOptionSpecs();

/// Sets in args what one of ScanOptionSpecs(), read by CommandLine, asks for;
/// a bad value returns false with error set.
bool ApplyScanOption(const OptionSpec& spec, const std::string& written, std::string_view value,
                     ListerArgs& args, std::string& error);

/// Fills args from argv; on a bad command line returns false with error set.
/// Does not look at the file system.
bool ParseListerArgs(int argc, const char* const* argv, ListerArgs& args, std::string& error);

}  // namespace tamberlo
