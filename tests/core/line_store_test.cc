/*
 * Checks that a LineStore gives back what was added, by index and as one text, while it splits the
 * lines into chunks internally. Lines go in through Add, with or without a kind, and ExpectHolds
 * compares the count, each line and the joined text. The tests cross chunk limits by line count
 * and by size, since indexes, kinds and the longest line must not depend on where a chunk ends.
 */
#include "platform/core/line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exceptions.h"

namespace tamberlo {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The count comes first because Line throws for an index past the end. A failed ASSERT leaves only
// this helper, so the calling test still runs its remaining checks.
void ExpectHolds(const LineStore& store, const std::vector<std::string>& lines) {
  ASSERT_EQ(store.Count(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(store.Line(i), lines[i]) << "line " << i;
  EXPECT_EQ(store.Text(), Joined(lines));
}

TEST(LineStoreTest, KeepsEveryLineByteForByte) {
  // Line breaks inside a line must not split it, and the NUL line is built with its length of 10
  // because a plain literal would end at the NUL.
  const std::vector<std::string> lines = {
      "E:",
      "\n\r",                                       // the separator line
      "",
      "\xD0\x9C\xD0\xA3\xD0\x97\xD0\xAB\xD0\x9A\xD0\x90",  // Cyrillic in UTF-8
      "\xC0\xFF\x80 bad\xE2\x82",                    // invalid UTF-8
      std::string("nul\0inside", 10),
      "cr\r\nlf inside",
      "\xCC\xEE\xFF",                                // a single-byte code page
  };
  LineStore store;
  for (const auto& line : lines) store.Add(line);
  ExpectHolds(store, lines);
}

TEST(LineStoreTest, ManyLinesAcrossChunkLimits) {
  // Short lines fill chunks by count; the odd huge one closes a chunk by size
  // and then sits alone in one.
  std::vector<std::string> lines;
  // Huge lines fall at 4321, 9321, 14321 and 19321. Their length grows with i, so the last one is
  // the longest: 307200 + 19321 = 326521 bytes.
  for (int i = 0; i < 20000; ++i) {
    if (i % 5000 == 4321)
      lines.push_back(std::string(300 * 1024 + i, static_cast<char>('a' + i % 26)));
    else if (i % 7 == 0)
      lines.push_back("\n\r");
    else
      lines.push_back("track" + std::to_string(i) + std::string(i % 50, 'x'));
  }
  LineStore store;
  for (const auto& line : lines) store.Add(line);
  ExpectHolds(store, lines);
  EXPECT_EQ(store.LongestLine(), 19321u);
  // TextBytes counts the lines' own bytes, without the CR LF that Text puts after each line.
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  EXPECT_EQ(store.TextBytes(), bytes);
}

// Kinds sit beside their lines also where a count or a huge line closes a chunk.
TEST(LineStoreTest, KeepsEachLinesKindAcrossChunks) {
  constexpr LineKind kKinds[] = {LineKind::kStartHeader, LineKind::kFolderHeader,
                                 LineKind::kLastLevelFolder, LineKind::kFile, LineKind::kSeparator};
  LineStore store;
  for (int i = 0; i < 10000; ++i)
    store.Add(i == 5000 ? std::string(300 * 1024, 'x') : "line" + std::to_string(i), kKinds[i % 5]);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(store.Kind(i), kKinds[i % 5]) << "line " << i;
  EXPECT_THROW(store.Kind(10000), ERangeError);

  // A writer that does not say: the separator is known by its text, anything else is a name.
  LineStore told;
  // Only the exact bytes LF CR count as the separator: CR LF and the empty line are both taken as
  // file names.
  for (const char* line : {"E:", "\n\r", "\r\n", "", "MUSIC"}) told.Add(line);
  const LineKind expected[] = {LineKind::kFile, LineKind::kSeparator, LineKind::kFile,
                               LineKind::kFile, LineKind::kFile};
  for (std::size_t i = 0; i < told.Count(); ++i) EXPECT_EQ(told.Kind(i), expected[i]) << i;
}

TEST(LineStoreTest, LongestLineIsTheFirstWithTheMostBytes) {
  LineStore store;
  EXPECT_EQ(store.LongestLine(), 0u);
  for (const char* line : {"ab", "abcd", "xy", "wxyz", "abc"}) store.Add(line);
  // "abcd" at 1 and "wxyz" at 3 both have four bytes, and the earlier one wins; only a strictly
  // longer line takes over.
  EXPECT_EQ(store.LongestLine(), 1u);
  store.Add("abcde");
  EXPECT_EQ(store.LongestLine(), 5u);
}

TEST(LineStoreTest, ClearEmptiesAndTheStoreFillsAgain) {
  LineStore store;
  for (int i = 0; i < 10000; ++i) store.Add("line" + std::to_string(i));
  store.Clear();
  ExpectHolds(store, {});
  EXPECT_EQ(store.TextBytes(), 0u);
  EXPECT_EQ(store.LongestLine(), 0u);

  std::vector<std::string> again;
  for (int i = 0; i < 5000; ++i) again.push_back(i % 3 ? "new" + std::to_string(i) : "\n\r");
  for (const auto& line : again) store.Add(line);
  ExpectHolds(store, again);
  // "new1000" is the first name with a four-digit number, as 1000 % 3 is 1, and later names only
  // equal its seven bytes. A maximum left over from before Clear would give another index.
  EXPECT_EQ(store.LongestLine(), 1000u);
}

TEST(LineStoreTest, IndexOutsideTheLinesIsARangeError) {
  LineStore store;
  EXPECT_THROW(store.Line(0), ERangeError);
  for (int i = 0; i < 5000; ++i) store.Add("x");
  EXPECT_NO_THROW(store.Line(4999));
  // 5000 is the first index past the end, and the largest std::size_t would wrap to 0 if a bounds
  // check added one to it.
  for (std::size_t index : {std::size_t{5000}, std::size_t{5001}, static_cast<std::size_t>(-1)})
    EXPECT_THROW(store.View(index), ERangeError) << index;
  store.Clear();
  EXPECT_THROW(store.Line(0), ERangeError);
}

}  // namespace
}  // namespace tamberlo
