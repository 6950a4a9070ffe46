/*
 * Turns the arguments of tamberlo-cover into a CoverArgs, or into one line of text saying what is
 * wrong. ParseCoverArgs takes items one at a time from a CommandLine built on a single table, the
 * cover's options joined with the scan options. Scan options go to ApplyScanOption, plain flags
 * are set on the spot, and options with a value go to SetOption, which checks the text before
 * storing it. The first failure ends the parse. No file or printer is touched here.
 */
#include "cover/cover_args.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "cover/printer_calibration.h"
#include "platform/core/command_line.h"
#include "platform/core/translation.h"

namespace tamberlo::cover {

// N_ only marks the text for the message catalogue, so it is still to be translated where it is
// shown. The limits and defaults are written out by hand: a change to the tables, to the defaults
// in CoverArgs or to the scale constants has to be repeated here.
const char kCoverUsage[] = N_(
    // "X % across" is text, never a format: xgettext:no-c-format
    "Usage: tamberlo-cover [OPTION]... [LISTING]\n"
    "  or:  tamberlo-cover [OPTION]... [SCAN OPTION]... FOLDER\n"
    "  or:  tamberlo-cover --calibration [-p SIZE] [-o FILE | --print [-P QUEUE]]\n"
    "Lays out LISTING (or standard input), a listing as tamberlo or tamberlo-list\n"
    "writes it, or the listing of FOLDER, as a disc cover ready to print, cut and\n"
    "fold, with booklet pages if the listing needs them.\n"
    "\n"
    "  -c, --case CASE       jewel (front insert and tray card), slim (front insert\n"
    "                        alone), dvd (keep case cover) or label (the disc's\n"
    "                        face, two labels to a sheet); default jewel\n"
    "  -o, --output FILE     the PDF to write (default cover.pdf; with --print,\n"
    "                        none unless given)\n"
    "  -t, --title TEXT      the title (default: the listing's file name without\n"
    "                        its extension; \"Без названия\" from standard input)\n"
    "  -p, --paper SIZE      a4, letter or legal (default a4)\n"
    "      --number N        print \"№ N\", the disc's number in the catalogue, in\n"
    "                        a corner of the front (on a label, at its rim)\n"
    "      --preview PREFIX  also write each sheet as PREFIX-N.png at 150 dpi\n"
    "      --print           send the cover to a printer at true scale\n"
    "  -P, --printer QUEUE   the print queue (default: the default queue);\n"
    "                        implies --print\n"
    "      --offset X,Y      shift everything X mm right and Y mm down on the\n"
    "                        printer, for one that feeds off-centre\n"
    "      --scale X,Y       scale everything to X % across and Y % down (90 to\n"
    "                        110) about the sheet's corner, before the offset;\n"
    "                        with --print, both default to the queue's values\n"
    "                        saved in the cover window's printer correction\n"
    "      --outline         draw the edges of disc labels (thin, light grey)\n"
    "      --calibration     make a sheet for measuring the printer's offset and\n"
    "                        scale instead of a cover\n"
    "      --help            show this help and exit\n"
    "      --version         show the program's name and version and exit\n"
    "\n"
    "Scan options, for a FOLDER, as tamberlo-list takes them:\n"
    "  -L, --levels N  -d, --folders-only  -f, --files-only  -R, --no-root\n"
    "  -k, --keep-extensions  -e, --ext EXT\n"
    "\n"
    "Exit status: 0 when the cover is written or printed, 2 for a bad command\n"
    "line or input that is not a listing, 1 when the cover cannot be written or\n"
    "printed, or when a folder of FOLDER or a damaged disc image could not be\n"
    "read whole (the cover then holds what could be read); 129, 130 or 143 after\n"
    "SIGHUP, SIGINT or SIGTERM.\n");

namespace {

// Numbered from kFirstProgramOptionId because these ids share one table with the scan options.
enum CoverOptionId : int {
  kCaseOption = kFirstProgramOptionId,
  kOutputOption,
  kTitleOption,
  kPaperOption,
  kPreviewOption,
  kPrintOption,
  kPrinterOption,
  kOffsetOption,
  kHelpOption,
  kVersionOption,
  kScaleOption,
  kOutlineOption,
  kCalibrationOption,
  kNumberOption,
};

/// The cover's own options; the scan options follow them.
constexpr OptionSpec kCoverOptions[] = {
    {'c', "case", true, kCaseOption},
    {'o', "output", true, kOutputOption},
    {'t', "title", true, kTitleOption},
    {'p', "paper", true, kPaperOption},
    {'\0', "preview", true, kPreviewOption},
    {'\0', "print", false, kPrintOption},
    {'P', "printer", true, kPrinterOption},
    {'\0', "offset", true, kOffsetOption},
    {'\0', "help", false, kHelpOption},
    {'\0', "version", false, kVersionOption},
    {'\0', "scale", true, kScaleOption},
    {'\0', "outline", false, kOutlineOption},
    {'\0', "calibration", false, kCalibrationOption},
    {'\0', "number", true, kNumberOption},
};

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

constexpr Named<CoverCase> kCases[] = {{"jewel", CoverCase::kJewel},
                                       {"slim", CoverCase::kSlim},
                                       {"dvd", CoverCase::kDvd},
                                       {"label", CoverCase::kLabel}};
// Lookup compares names exactly, so each accepted spelling has its own entry: "a4" and "A4" pass,
// "LETTER" does not.
constexpr Named<Paper> kPapers[] = {{"a4", Paper::kA4},         {"A4", Paper::kA4},
                                    {"letter", Paper::kLetter}, {"Letter", Paper::kLetter},
                                    {"legal", Paper::kLegal},   {"Legal", Paper::kLegal}};

// Leaves value as it was when no name matches, so the default in CoverArgs survives a failed
// lookup.
template <typename Value, std::size_t N>
bool Lookup(const Named<Value> (&table)[N], std::string_view name, Value& value) {
  for (const Named<Value>& entry : table)
    if (entry.name == name) {
      value = entry.value;
      return true;
    }
  return false;
}

/// An offset larger than this is a typing slip, not a printer's feed.
constexpr double kLargestOffset = 50;


// Returns false whatever the text, so that a parser can set the error and leave in one statement.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

// from_chars takes no leading plus, hence the one removed here, and it reads a decimal point
// whatever the locale. It stops at the first character it cannot use, so ptr == end is what
// refuses "3mm"; it also accepts "inf" and "nan", which isfinite turns away.
bool ParseMm(std::string_view text, double& mm) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, mm);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(mm) &&
         std::abs(mm) <= kLargestOffset;
}

// "1.5,-2" gives x 1.5 and y -2. The split is at the first comma, so "1,2,3" fails on its second
// part, "2,3". The npos test must come first: without it comma + 1 would wrap to 0 and a lone "5"
// would be read as both X and Y. On failure offset may be half filled.
bool ParseOffset(std::string_view text, Point& offset) {
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseMm(text.substr(0, comma), offset.x) &&
         ParseMm(text.substr(comma + 1), offset.y);
}

// Splits as ParseOffset does, but both limits belong to the allowed range and no plus sign is
// removed. The range test needs no isfinite beside it: a NaN fails either comparison and an
// infinity fails one of them.
bool ParseScale(std::string_view text, Point& scale) {
  const auto percent = [](std::string_view part, double& value) {
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    return !part.empty() && ec == std::errc() && ptr == end && value >= kSmallestScalePercent &&
           value <= kLargestScalePercent;
  };
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && percent(text.substr(0, comma), scale.x) &&
         percent(text.substr(comma + 1), scale.y);
}

// Digits alone: a sign, a space or a fraction is a slip, not a disc's number.
bool ParseNumber(std::string_view text, std::int64_t& number) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  // from_chars does read a minus sign, so number > 0 is what refuses "-5", along with 0, which
  // stands for no number in CoverArgs. A value too large for 64 bits comes back as an error in ec.
  return !text.empty() && ec == std::errc() && ptr == end && number > 0;
}

// Stores the value of one option, or fails with a message naming the option as written. The order
// of the tests matters: those above the check for an empty value either report a bad value in
// their own words or, like the title, accept an empty one.
bool SetOption(int id, const std::string& written, std::string_view value, CoverArgs& args,
               std::string& error) {
  if (id == kCaseOption) {
    if (!Lookup(kCases, value, args.cover_case))
      return Fail(error, Format(Tr("option '%s' needs jewel, slim, dvd or label, not '%s'"),
                                written.c_str(), std::string(value).c_str()));
    return true;
  }
  if (id == kPaperOption) {
    if (!Lookup(kPapers, value, args.paper))
      return Fail(error, Format(Tr("option '%s' needs a4, letter or legal, not '%s'"),
                                written.c_str(), std::string(value).c_str()));
    return true;
  }
  if (id == kOffsetOption) {
    if (!ParseOffset(value, args.offset))
      return Fail(error, Format(Tr("option '%s' needs X,Y in millimetres, each within 50, not '%s'"),
                                written.c_str(), std::string(value).c_str()));
    // Tells an explicit "0,0" from the default, which has the same value; the scale has its own
    // flag for the same reason.
    args.offset_given = true;
    return true;
  }
  if (id == kScaleOption) {
    if (!ParseScale(value, args.scale))
      return Fail(error, Format(Tr("option '%s' needs X,Y in percent, each from 90 to 110, not '%s'"),
                                written.c_str(), std::string(value).c_str()));
    args.scale_given = true;
    return true;
  }
  if (id == kNumberOption) {
    if (!ParseNumber(value, args.number))
      return Fail(error, Format(Tr("option '%s' needs a positive whole number, not '%s'"),
                                written.c_str(), std::string(value).c_str()));
    return true;
  }
  // An empty title is a valid choice and differs from an unset optional, which means that no title
  // was given.
  if (id == kTitleOption) {
    args.title = std::string(value);
    return true;
  }
  // Reached by the output, preview and printer options. An empty preview or queue already means
  // "none" or "the default one" in CoverArgs, so an empty value would pass for an option not
  // given.
  if (value.empty())
    return Fail(error, Format(Tr("option '%s' needs a value that is not empty"), written.c_str()));
  if (id == kOutputOption) {
    args.output = std::string(value);
    args.output_given = true;
  }
  if (id == kPreviewOption) args.preview = std::string(value);
  if (id == kPrinterOption) {
    // Naming a queue is enough to ask for printing, without --print.
    args.queue = std::string(value);
    args.print = true;
  }
  return true;
}

}  // namespace

// Starts from fresh defaults, so nothing from an earlier call remains. A repeated option
// overwrites the earlier value: "-c slim -c dvd" gives dvd. After a false return args may be
// partly filled and only error is of use.
bool ParseCoverArgs(int argc, const char* const* argv, CoverArgs& args, std::string& error) {
  args = CoverArgs();
  const std::vector<OptionSpec> options = WithScanOptions(kCoverOptions);
  CommandLine line(argc, argv, options);
  bool have_listing = false;
  for (;;) {
    const CommandLine::Item item = line.Next();
    if (item == CommandLine::Item::kEnd) break;
    if (item == CommandLine::Item::kError) return Fail(error, line.Error());
    if (item == CommandLine::Item::kOperand) {
      // A flag of its own is needed, as args.listing is also empty after "-"; "- list.txt" is thus
      // refused as two listings.
      if (have_listing)
        return Fail(error, Format(Tr("more than one LISTING given: '%s'"),
                                  std::string(line.Value()).c_str()));
      args.listing = line.Value() == "-" ? "" : std::string(line.Value());
      have_listing = true;
      continue;
    }
    const OptionSpec& spec = line.Spec();
    if (IsScanOption(spec)) {
      if (!ApplyScanOption(spec, line.Written(), line.Value(), args.scan, error)) return false;
      args.scan_options = true;
      continue;
    }
    // Assigns and returns true at once, so the rest of the line is not looked at: "--help -c foo"
    // succeeds, while "-c foo --help" fails at foo.
    if (spec.id == kHelpOption) return args.help = true;
    if (spec.id == kVersionOption) return args.version = true;
    if (spec.id == kPrintOption) {
      args.print = true;
    } else if (spec.id == kOutlineOption) {
      args.outline = true;
    } else if (spec.id == kCalibrationOption) {
      args.calibration = true;
    } else if (!SetOption(spec.id, line.Written(), line.Value(), args, error)) {
      return false;
    }
  }
  // Success means that each item was valid by itself. Combinations are left to the caller:
  // "--calibration list.txt" returns with both the flag and the listing set.
  return true;
}

}  // namespace tamberlo::cover
