/*
 * Holds the table of shared scan options and turns one parsed option at a time into settings in
 * ScanArgs. A program joins the table to its own with WithScanOptions, then uses IsScanOption to
 * tell which matches belong to ApplyScanOption. The id ties a table row to its case in the switch.
 */
#include "engine/scan_args.h"
#include "platform/core/translation.h"

#include <charconv>
#include <cstdint>

namespace tamberlo {
namespace {

constexpr OptionSpec kScanOptions[] = {
    {'L', "levels", true, kLevelsOption},
    {'e', "ext", true, kExtOption},
    {'d', "folders-only", false, kFoldersOnlyOption},
    {'f', "files-only", false, kFilesOnlyOption},
    {'R', "no-root", false, kNoRootOption},
    {'k', "keep-extensions", false, kKeepExtensionsOption},
};

// An optional sign, then decimal digits and nothing else.
bool ParseInt32(std::string_view text, std::int32_t& value) {
  // The sign is taken off here because from_chars accepts no "+". The digit test then refuses a
  // second sign, as in "+-5".
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // 64 bits leave room for 2147483648, which is in range only once negated. Longer digit runs that
  // overflow even this fail in from_chars.
  std::int64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc()) return false;
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return false;
  // value is written only on success, so a refused number leaves the caller's earlier setting
  // alone.
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

}  // namespace

std::span<const OptionSpec> ScanOptionSpecs() { return kScanOptions; }

bool IsScanOption(const OptionSpec& spec) {
  // Relies on the scan ids being consecutive, with kKeepExtensionsOption last, and on program ids
  // starting at kFirstProgramOptionId.
  return spec.id >= kLevelsOption && spec.id <= kKeepExtensionsOption;
}

bool ApplyScanOption(const OptionSpec& spec, const std::string& written, std::string_view value,
                     ScanArgs& args, std::string& error) {
  ScanOptions& o = args.options;
  switch (spec.id) {
    case kLevelsOption:
      if (ParseInt32(value, o.Levels)) return true;
      error = Format(Tr("option '%s' needs a 32-bit integer, not '%s'"), written.c_str(),
                     std::string(value).c_str());
      return false;
    case kExtOption: {
      std::string item(value);
      // InFilterList matches only items that start with a dot, so "txt" is stored as ".txt" and
      // ".txt" stays as it is. The empty test must come first, since front() needs a character.
      if (item.empty() || item.front() != '.') item.insert(item.begin(), '.');
      args.extensions.push_back(std::move(item));
      // One extension is enough to turn off the listing of all files; repeated options add further
      // items.
      o.AllFiles = false;
      return true;
    }
    case kFoldersOnlyOption: o.FoldersOnly = true; return true;
    case kFilesOnlyOption: o.FilesOnly = true; return true;
    case kNoRootOption: o.IncludeRoot = false; return true;
    case kKeepExtensionsOption: o.StripExtensions = false; return true;
    default: break;
  }
  error = Format(Tr("unknown option '%s'"), written.c_str());
  return false;
}

std::vector<OptionSpec> WithScanOptions(std::span<const OptionSpec> own) {
  std::vector<OptionSpec> options(own.begin(), own.end());
  options.insert(options.end(), std::begin(kScanOptions), std::end(kScanOptions));
  return options;
}

}  // namespace tamberlo
