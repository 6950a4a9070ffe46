/*
 * Checks how command-line words become scan settings. Parsed joins one option of the program's own
 * to the scan options, lets CommandLine step through the words and hands each scan option to
 * ApplyScanOption. A table of rows then compares the result with default options changed in the
 * expected places, and the last test hands over an option that belongs to the program.
 */
#include "engine/scan_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo {
namespace {

// The options as one program reads them: its own table joined to the scan
// options, each scan option found by its id wherever it lands.
ScanArgs Parsed(std::vector<const char*> args, std::string& error) {
  constexpr OptionSpec kOwn[] = {{'o', "output", true, kFirstProgramOptionId}};
  const std::vector<OptionSpec> options = WithScanOptions(kOwn);
  // Takes the place of argv[0], so the rows list only what follows the program's name.
  args.insert(args.begin(), "program");
  CommandLine line(static_cast<int>(args.size()), args.data(), options);
  ScanArgs parsed;
  for (CommandLine::Item item; (item = line.Next()) != CommandLine::Item::kEnd;) {
    if (item == CommandLine::Item::kError) {
      error = line.Error();
      break;
    }
    // The program's own -o and plain words such as folder are passed over, so the first row leaves
    // parsed at its defaults.
    if (item != CommandLine::Item::kOption || !IsScanOption(line.Spec())) continue;
    // A refused value ends the parse; fields set by earlier options stay set.
    if (!ApplyScanOption(line.Spec(), line.Written(), line.Value(), parsed, error)) break;
  }
  return parsed;
}

TEST(ScanArgsTest, EachScanOptionSetsItsOwnField) {
  struct Row {
    std::vector<const char*> args;
    ScanOptions options;
    std::vector<std::string> extensions;
    std::string error;
  };
  const ScanOptions plain;
  // Changes a copy, so a row names only the fields that differ from the defaults.
  const auto with = [&](auto change) {
    ScanOptions options = plain;
    change(options);
    return options;
  };
  // 2147483647 is the largest 32-bit integer; one more is refused and Levels keeps its default.
  // Extensions gain a missing dot: mp3 becomes .mp3, .ogg stays, and an empty value becomes a lone
  // dot.
  const Row rows[] = {
      {{"-o", "x", "folder"}, plain, {}, ""},
      {{"-L", "-3"}, with([](ScanOptions& o) { o.Levels = -3; }), {}, ""},
      {{"--levels=2147483647"}, with([](ScanOptions& o) { o.Levels = 2147483647; }), {}, ""},
      {{"-dfRk"}, with([](ScanOptions& o) {
         o.FoldersOnly = o.FilesOnly = true;
         o.IncludeRoot = o.StripExtensions = false;
       }),
       {}, ""},
      {{"-e", "mp3", "--ext=.ogg", "-e", ""}, with([](ScanOptions& o) { o.AllFiles = false; }),
       {".mp3", ".ogg", "."}, ""},
      {{"--levels", "2147483648"}, plain, {},
       "option '--levels' needs a 32-bit integer, not '2147483648'"},
      {{"-L", "3x"}, plain, {}, "option '-L' needs a 32-bit integer, not '3x'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(row.args.begin(), row.args.end())));
    std::string error;
    const ScanArgs parsed = Parsed(row.args, error);
    EXPECT_EQ(error, row.error);
    const ScanOptions& o = parsed.options;
    EXPECT_EQ(o.Levels, row.options.Levels);
    EXPECT_EQ(o.FoldersOnly, row.options.FoldersOnly);
    EXPECT_EQ(o.FilesOnly, row.options.FilesOnly);
    EXPECT_EQ(o.IncludeRoot, row.options.IncludeRoot);
    EXPECT_EQ(o.StripExtensions, row.options.StripExtensions);
    EXPECT_EQ(o.AllFiles, row.options.AllFiles);
    EXPECT_EQ(parsed.extensions, row.extensions);
  }
}

TEST(ScanArgsTest, AProgramsOwnOptionIsNoScanOption) {
  EXPECT_FALSE(IsScanOption({'o', "output", true, kFirstProgramOptionId}));
  ScanArgs args;
  std::string error;
  EXPECT_FALSE(ApplyScanOption({'o', "output", true, kFirstProgramOptionId}, "-o", "x", args, error));
  EXPECT_EQ(error, "unknown option '-o'");
  for (const OptionSpec& spec : ScanOptionSpecs()) EXPECT_TRUE(IsScanOption(spec)) << spec.name;
}

}  // namespace
}  // namespace tamberlo
