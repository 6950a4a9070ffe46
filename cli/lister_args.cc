/*
 * Parses the command line of tamberlo-list into ListerArgs. The parser pulls items one at a time,
 * handles the lister's own options itself and passes the others to ApplyScanOption, which fills
 * the same args. Operands are gathered on the way and counted only at the end, so FOLDER may stand
 * before or after options.
 */
#include "cli/lister_args.h"

#include <vector>

#include "platform/core/command_line.h"
#include "platform/core/translation.h"

namespace tamberlo {

// N_ only marks the text for translation; main puts it through Tr when it prints it.
const char kListerUsage[] = N_(
    "Usage: tamberlo-list [OPTION]... FOLDER\n"
    "Writes the contents list of FOLDER to standard output, every line ending in CR LF.\n"
    "FOLDER may also be an ISO 9660 or UDF disc image file, or a drive's block device\n"
    "(/dev/sr0), listed without mounting it.\n"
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
    "Exit status: 0 when the listing is complete, 2 for a bad command line, 1 when\n"
    "the listing cannot be written, a folder cannot be read or the disc image is\n"
    "damaged; 129, 130 or 143 after SIGHUP, SIGINT or SIGTERM.\n");

namespace {

// Numbered from kFirstProgramOptionId to stay apart from the scan options' ids, as Run tells the
// two kinds apart by id alone.
enum ListerOptionId : int { kHelpOption = kFirstProgramOptionId, kVersionOption, kFormatOption };

/// The lister's own options; the scan options follow them.
constexpr OptionSpec kListerOptions[] = {
    {'\0', "help", false, kHelpOption},
    {'\0', "version", false, kVersionOption},
    {'\0', "format", true, kFormatOption},
};

class Parser {
 public:
  // line_ is built from options_, so options_ must stay declared before it: members are
  // initialised in the order of their declaration.
  Parser(int argc, const char* const* argv, ListerArgs& args)
      : options_(WithScanOptions(kListerOptions)), line_(argc, argv, options_), args_(args) {}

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
      // The assignment is also the result: parsing ends here with true, so "--help" needs no
      // FOLDER and whatever follows it is not looked at. A mistake met earlier has already
      // returned false.
      if (spec.id == kHelpOption) return args_.help = true;
      if (spec.id == kVersionOption) return args_.version = true;
      if (spec.id == kFormatOption) {
        if (!ParseExportFormat(line_.Value(), args_.format))
          return Fail(error, Format(Tr("option '--format' takes text, json, csv or html, not '%s'"),
                                    std::string(line_.Value()).c_str()));
        continue;
      }
      if (!ApplyScanOption(spec, line_.Written(), line_.Value(), args_, error)) return false;
    }
    if (folders.empty()) return Fail(error, Tr("no FOLDER given"));
    // The second folder is the one named, being the first operand too many.
    if (folders.size() > 1)
      return Fail(error, Format(Tr("more than one FOLDER given: '%s'"), folders[1].c_str()));
    args_.options.StartFolder = folders.front();
    return true;
  }

 private:
  // Returns false in every case, so that a caller can set the error and leave in one statement.
  static bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }

  std::vector<OptionSpec> options_;
  CommandLine line_;
  ListerArgs& args_;
};

}  // namespace

bool ParseListerArgs(int argc, const char* const* argv, ListerArgs& args, std::string& error) {
  // Starts from the defaults, so nothing from an earlier parse remains; after a failure args may
  // be partly filled.
  args = ListerArgs();
  return Parser(argc, argv, args).Run(error);
}

}  // namespace tamberlo
