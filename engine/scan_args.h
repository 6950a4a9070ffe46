// The scan options that every program listing a folder takes (-L, -d, -f,
// -R, -k, -e): their table, with ids of their own, and what each one sets.
// A program joins this table to its own options for one command line.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/search_thread.h"
#include "platform/core/command_line.h"

namespace tamberlo {

enum ScanOptionId : int {
  kLevelsOption = 1,
  kExtOption,
  kFoldersOnlyOption,
  kFilesOnlyOption,
  kNoRootOption,
  kKeepExtensionsOption,
};
/// Ids from here on are free for a program's own options.
inline constexpr int kFirstProgramOptionId = 64;

struct ScanArgs {
  ScanOptions options;  ///< StartFolder is the program's to set
  /// Extension filter items in the order given, each starting with ".".
  std::vector<std::string> extensions;
};

/// The scan options' table, in the order usage texts name them.
std::span<const OptionSpec> ScanOptionSpecs();

/// Whether spec is one of ScanOptionSpecs().
bool IsScanOption(const OptionSpec& spec);

/// Sets in args what the scan option spec, written as written with value,
/// asks for; a bad value returns false with the one-line reason in error.
bool ApplyScanOption(const OptionSpec& spec, const std::string& written, std::string_view value,
                     ScanArgs& args, std::string& error);

/// The options of a program: its own table, then the scan options.
std::vector<OptionSpec> WithScanOptions(std::span<const OptionSpec> own);

}  // namespace tamberlo
