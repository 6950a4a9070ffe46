#include "cli/lister_args.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/core/command_line.h"

namespace tamberlo {

const char kListerUsage[] =
    "Usage: tamberlo-list [OPTION]... FOLDER\n"
    "Writes the contents list of FOLDER to standard output, every line ending in CR LF.\n"
    "FOLDER may also be an ISO 9660 or UDF disc image file, listed without mounting it.\n"
    "\n"
    "  -L, --levels N         levels to cover, any 32-bit integer (default 1)\n"
    "  -d, --folders-only     write no file lines\n"
    "  -f, --files-only       write no folder names\n"
    "  -R, --no-root          write no header line for FOLDER itself\n"
    "  -k, --keep-extensions  keep the extensions of file names\n"
    "  -e, --ext EXT          list only files whose whole extension is EXT, in any\n"
    "                         letter case; repeatable\n"
    "      --format FORMAT    text (the default), or json, csv or html: whole names\n"
    "                         with sizes, UTC times and folder totals\n"
    "      --help             show this help and exit\n"
    "      --version          show the program's name and version and exit\n"
    "\n"
    "A folder that cannot be read is named on standard error and listed as empty.\n"
    "\n"
    "Exit status: 0 when the listing is complete, 130 after SIGINT, 143 after SIGTERM,\n"
    "2 for a bad command line, 1 when the listing cannot be written, a folder\n"
    "cannot be read or the disc image is damaged.\n";

namespace {

// An optional sign, then decimal digits and nothing else.
bool ParseInt32(std::string_view text, std::int32_t& value) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::int64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc()) return false;
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

/// The scan options first: the cover program takes them too.
constexpr std::size_t kScanOptionCount = 6;
constexpr OptionSpec kListerOptions[] = {
    {'L', "levels", true},        {'e', "ext", true},           {'d', "folders-only", false},
    {'f', "files-only", false},   {'R', "no-root", false},      {'k', "keep-extensions", false},
    {'\0', "format", true},       {'\0', "help", false},       {'\0', "version", false},
};

class Parser {
 public:
  Parser(int argc, const char* const* argv, ListerArgs& args)
      : line_(argc, argv, kListerOptions), args_(args) {}

  bool Run(std::string& error) {
    std::vector<std::string> folders;
    for (;;) {
      const CommandLine::Item item = line_.Next();
      if (item == CommandLine::Item::kEnd) break;
      if (item == CommandLine::Item::kError) return Fail(error, line_.Error());
      if (item == CommandLine::Item::kOperand) {
        folders.emplace_back(line_.Value());
        continue;
      }
      const OptionSpec& spec = line_.Spec();
      if (spec.name == "help") return args_.help = true;
      if (spec.name == "version") return args_.version = true;
      if (spec.name == "format") {
        if (!ParseExportFormat(line_.Value(), args_.format))
          return Fail(error, "option '--format' takes text, json, csv or html, not '" +
                                 std::string(line_.Value()) + "'");
        continue;
      }
      if (!Apply(spec, line_.Written(), line_.Value(), error)) return false;
    }
    if (folders.empty()) return Fail(error, "no FOLDER given");
    if (folders.size() > 1) return Fail(error, "more than one FOLDER given: '" + folders[1] + "'");
    args_.options.StartFolder = folders.front();
    return true;
  }

  bool Apply(const OptionSpec& spec, const std::string& written, std::string_view value,
             std::string& error) {
    if (spec.takes_value) return Valued(spec.letter, written, value, error);
    return Flag(spec.letter) || Fail(error, "unknown option '" + written + "'");
  }

 private:
  static bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }

  bool Flag(char letter) {
    ScanOptions& o = args_.options;
    switch (letter) {
      case 'd': o.FoldersOnly = true; return true;
      case 'f': o.FilesOnly = true; return true;
      case 'R': o.IncludeRoot = false; return true;
      case 'k': o.StripExtensions = false; return true;
      default: return false;
    }
  }

  bool Valued(char letter, const std::string& option, std::string_view value,
              std::string& error) {
    if (letter == 'L') {
      if (!ParseInt32(value, args_.options.Levels))
        return Fail(error, "option '" + option + "' needs a 32-bit integer, not '" +
                               std::string(value) + "'");
      return true;
    }
    std::string item(value);
    if (item.empty() || item.front() != '.') item.insert(item.begin(), '.');
    args_.extensions.push_back(std::move(item));
    args_.options.AllFiles = false;
    return true;
  }

  CommandLine line_;
  ListerArgs& args_;
};

}  // namespace

std::span<const OptionSpec> ScanOptionSpecs() {
  return std::span(kListerOptions).first(kScanOptionCount);
}

bool ApplyScanOption(const OptionSpec& spec, const std::string& written, std::string_view value,
                     ListerArgs& args, std::string& error) {
  return Parser(0, nullptr, args).Apply(spec, written, value, error);
}

bool ParseListerArgs(int argc, const char* const* argv, ListerArgs& args, std::string& error) {
  args = ListerArgs();
  return Parser(argc, argv, args).Run(error);
}

}  // namespace tamberlo
