/*
 * Checks how MarkHeaders tells block headers from plain names in a flat listing where a separator
 * ends a block. Kinds builds the listing from short strings, runs MarkHeaders over it in place and
 * encodes the result as one character per line, so a whole nesting compares as a single string.
 * One test runs a table of listings through it, the other generates a very deep one.
 */
#include "cover_layout/block_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo::cover {
namespace {

// Lines as the walk writes them, "|" for a separator; the kinds read back as
// "H" for a header, "n" for a name, "|" for a separator.
std::string Kinds(const std::vector<std::string>& texts) {
  // No line goes in as a header, so an 'H' in the result can come only from MarkHeaders. An empty
  // text stays a name; "|" alone makes a separator.
  std::vector<ListingLine> lines;
  for (const std::string& text : texts)
    lines.push_back(text == "|" ? ListingLine{"", LineKind::kSeparator}
                                : ListingLine{text, LineKind::kName});
  MarkHeaders(lines);
  std::string kinds;
  for (const ListingLine& line : lines)
    kinds += line.kind == LineKind::kHeader ? 'H' : line.kind == LineKind::kName ? 'n' : '|';
  return kinds;
}

TEST(MarkHeadersTest, ReadsTheNestingOfBlocks) {
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    std::string kinds;
  };
  // In "two levels" the first separator closes MUSIC, the second VIDEO and the last E:, so those
  // three are headers, while LIVE has no separator of its own and stays a name.
  const Row rows[] = {
      {"one level: subfolders are named, not walked",
       {"E:", "MUSIC", "VIDEO", "autorun", "readme", "|"}, "Hnnnn|"},
      {"two levels", {"E:", "MUSIC", "LIVE", "track01", "track02", "|", "VIDEO", "clip", "|",
                      "autorun", "readme", "|"},
       "HHnnn|Hn|nn|"},
      {"three levels", {"E:", "MUSIC", "LIVE", "concert", "|", "track01", "track02", "|", "VIDEO",
                        "clip", "|", "autorun", "readme", "|"},
       "HHHn|nn|Hn|nn|"},
      {"folders only", {"E:", "MUSIC", "LIVE", "|", "VIDEO", "|", "|"}, "HHn|H||"},
      {"Cyrillic folders keep their lower case",
       {"Диск", "Музыка", "Лайв", "трек", "|", "Видео", "клип", "|", "авто", "|"}, "HHnn|Hn|n|"},
      {"a Cyrillic file after a block is no header, an ASCII folder is",
       {"Диск", "VIDEO", "clip", "|", "Музыка", "LIVE", "concert", "|", "трек01", "|", "bad",
        "readme", "|"},
       "HHn|HHn|n|nn|"},
      {"upper-case file names", {"DISC", "MUSIC", "README", "|"}, "Hnn|"},
      {"files only: no headers", {"track01", "track02", "|", "clip", "|", "autorun", "|"},
       "nn|n|n|"},
      {"no root headers", {"MUSIC", "VIDEO", "autorun", "readme", "|"}, "Hnnn|"},
      {"blocks side by side, without a root",
       {"Альбом 1", "track 1", "|", "Альбом 2", "track 2", "|", "ALBUM 3", "track", "|"},
       "Hn|Hn|Hn|"},
      {"no levels: the header alone", {"DISC"}, "H"},
      {"no levels, Cyrillic", {"Диск"}, "H"},
      {"a scan stopped in VIDEO leaves blocks open",
       {"E:", "MUSIC", "LIVE", "concert", "|", "track01", "track02", "|", "VIDEO"}, "HHHn|nn|H"},
      {"an empty name", {"", "MUSIC", "|"}, "nn|"},
      {"nothing", {}, ""},
  };
  // A mismatch doesn't stop the loop, and the row's label tells which listing failed.
  for (const Row& row : rows) EXPECT_EQ(Kinds(row.lines), row.kinds) << row.what;
}

TEST(MarkHeadersTest, NestingDeeperThanTheSearchFollowsReadsAsNames) {
  std::vector<std::string> lines;
  std::string kinds;
  for (int depth = 0; depth < 100; ++depth) {
    lines.push_back("LEVEL" + std::to_string(depth));
    // Depths 0 to 63 read as headers and the remaining 36 as names, although there is a separator
    // for each of the 100 levels.
    kinds += depth < 64 ? 'H' : 'n';
  }
  for (int depth = 0; depth < 100; ++depth) lines.push_back("|");
  kinds += std::string(100, '|');
  EXPECT_EQ(Kinds(lines), kinds);
}

}  // namespace
}  // namespace tamberlo::cover
