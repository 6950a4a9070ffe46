#include "cover_layout/listing_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo::cover {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";
// The first bytes of a PNG image: CR LF at the end, NUL bytes inside.
const char kPngBytes[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\r\n";
const std::string kPngStart(kPngBytes, sizeof kPngBytes - 1);

TEST(DisplayTextTest, ReplacesEveryBadByteAndKeepsTheRest) {
  struct Row {
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"", ""},
      {"track01", "track01"},
      {"Музыка", "Музыка"},
      {"\xF0\x9F\x8E\xB5 song", "\xF0\x9F\x8E\xB5 song"},  // a four-byte character
      {"bad\xFFname", "bad" + kFffd + "name"},
      {"\xFF\xFE", kFffd + kFffd},
      {"\xD0", kFffd},                          // a sequence cut off at the end
      {"\xD0" "a", kFffd + "a"},                // a lead byte without its follower
      {"\xC0\xAF", kFffd + kFffd},              // an overlong form of "/"
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},  // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\x80x", kFffd + "x"},                   // a lone follower
      {"a\tb\x7F", "a" + kFffd + "b" + kFffd},  // control characters
      {"a\xC2\x85" "b\xC2\x9F", "a" + kFffd + "b" + kFffd},  // C1 controls too
      {"\xCF\xF0\xE5\xE2", kFffd + kFffd + kFffd + kFffd},  // a name in a one-byte code page
  };
  for (const Row& row : rows) EXPECT_EQ(DisplayText(row.bytes), row.shown) << row.bytes;
}

std::string Kinds(const std::vector<ListingLine>& lines) {
  std::string kinds;
  for (const ListingLine& line : lines)
    kinds += line.kind == LineKind::kHeader ? 'H' : line.kind == LineKind::kName ? 'n' : '|';
  return kinds;
}

TEST(ParseListingTest, SplitsLinesAndTellsHeadersFromNames) {
  struct Row {
    std::string bytes;
    std::string kinds;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"", "", {}},
      {"DISC\r\n", "H", {"DISC"}},
      {"E:\r\nMUSIC\r\nVIDEO\r\nautorun\r\nreadme\r\n\n\r\r\n", "Hnnnn|",
       {"E:", "MUSIC", "VIDEO", "autorun", "readme", ""}},
      // Cyrillic folder names are not upper-cased, yet they head their blocks.
      {"Диск\r\nМузыка\r\nтрек\r\n\n\r\r\nREADME\r\n\n\r\r\n", "HHn|n|",
       {"Диск", "Музыка", "трек", "", "README", ""}},
      // Listed without headers: a block that opens with a file name.
      {"track01\r\n\n\r\r\nclip\r\n\n\r\r\n", "n|n|", {"track01", "", "clip", ""}},
      // A file named ".mp3" without its extension is an empty line, not a header.
      {"\r\nMUSIC\r\n\n\r\r\n", "nn|", {"", "MUSIC", ""}},
      {"\n\r\r\n\n\r\r\n", "||", {"", ""}},
      {"bad\xFF\r\n", "n", {"bad" + kFffd}},
  };
  for (const Row& row : rows) {
    std::vector<ListingLine> lines{{"stale", LineKind::kName}};
    std::string error;
    ASSERT_TRUE(ParseListing(row.bytes, lines, error)) << row.bytes << ": " << error;
    EXPECT_EQ(Kinds(lines), row.kinds) << row.bytes;
    std::vector<std::string> texts;
    for (const ListingLine& line : lines) texts.push_back(line.text);
    EXPECT_EQ(texts, row.texts) << row.bytes;
  }
}

TEST(ParseListingTest, RefusesWhatIsNotAListing) {
  struct Row {
    std::string bytes;
    std::string error;
  };
  const Row rows[] = {
      {"DISC", "not a listing: it has no line ends"},
      {"DISC\r", "not a listing: it has no line ends"},
      {kPngStart, "not a listing: it holds binary data"},
      {std::string("a\0b\r\n", 5), "not a listing: it holds binary data"},
  };
  for (const Row& row : rows) {
    std::vector<ListingLine> lines;
    std::string error;
    EXPECT_FALSE(ParseListing(row.bytes, lines, error)) << row.bytes;
    EXPECT_EQ(error, row.error);
  }
}

// A listing saved again by a text editor with LF line ends, its separators
// turned into LF CR LF or into empty lines, or its last line end lost, reads
// as the listing itself.
TEST(ParseListingTest, LfLineEndsReadLikeCrLf) {
  const std::string listings[] = {
      "E:\r\nMUSIC\r\nVIDEO\r\nreadme\r\n\n\r\r\n",
      "Диск\r\nМузыка\r\nтрек\r\n\n\r\r\nREADME\r\n\n\r\r\n",
      "A\r\nB\r\nc\r\n\n\r\r\n\n\r\r\n",
      "track01\r\n\n\r\r\nclip\r\n\n\r\r\n",
  };
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  for (const std::string& listing : listings) {
    std::vector<ListingLine> expected;
    std::string error;
    ASSERT_TRUE(ParseListing(listing, expected, error)) << error;
    const std::string lf = replaced(listing, "\r\n", "\n");
    const std::string variants[] = {
        lf,                                           // separators as LF CR LF
        replaced(lf, "\n\r\n", "\n"),               // separators as empty lines
        lf.substr(0, lf.size() - 1),                  // the last line end lost
        listing.substr(0, listing.size() - 2),        // CR LF, the last line end lost
    };
    for (const std::string& variant : variants) {
      std::vector<ListingLine> lines;
      ASSERT_TRUE(ParseListing(variant, lines, error)) << variant << ": " << error;
      ASSERT_EQ(lines.size(), expected.size()) << variant;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text) << variant << " line " << i;
        EXPECT_EQ(lines[i].kind, expected[i].kind) << variant << " line " << i;
      }
    }
  }
}

TEST(ParseListingTest, FirstHeaderIsTheRootFolderName) {
  std::vector<ListingLine> lines;
  std::string error;
  ASSERT_TRUE(ParseListing("track01\r\n\n\r\r\nVIDEO\r\nclip\r\n\n\r\r\nE:\r\n", lines, error));
  EXPECT_EQ(FirstHeader(lines), "VIDEO");
  ASSERT_TRUE(ParseListing("track01\r\n\n\r\r\n", lines, error));
  EXPECT_EQ(FirstHeader(lines), "");
}

}  // namespace
}  // namespace tamberlo::cover
