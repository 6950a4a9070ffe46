/*
 * Checks substring search, case conversion and list joining on plain text, UTF-8 and stray bytes.
 */
#include "platform/core/strings.h"

#include <gtest/gtest.h>

namespace tamberlo {
namespace {

TEST(StringsTest, PosIsOneBasedBytewiseAndZeroForEmptyOperands) {
  struct Row {
    const char* sub;
    const char* s;
    std::size_t pos;
  };
  // In ".mp3\r\n" the dot is 1, so "3\r" is found at 4.
  const Row rows[] = {
      {"mp3", ".mp3\r\n", 2}, {".", ".mp3", 1},  {"3\r", ".mp3\r\n", 4},
      {"MP3", ".mp3", 0},     {"", ".mp3", 0},   {"mp3", "", 0},
      {"", "", 0},            {"ab", "xabab", 2}, {"\xD0\x9C", "x\xD0\x9C", 2},
      {"abc", "ab", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sub) + " in " + row.s);
    EXPECT_EQ(Pos(row.sub, row.s), row.pos);
  }
}

TEST(StringsTest, UpperCaseTakesEveryLetterLowerCaseAsciiOnly) {
  // The characters @[`{ border the ASCII letter ranges, so an off-by-one range test would change
  // them; \xFF\x80 is not valid UTF-8 and must come through unchanged.
  const std::string mixed = "Disc.One az AZ @[`{ Музыка \xFF\x80";
  EXPECT_EQ(UpperCase(mixed), "DISC.ONE AZ AZ @[`{ МУЗЫКА \xFF\x80");
  EXPECT_EQ(LowerCase(mixed), "disc.one az az @[`{ Музыка \xFF\x80");
}

TEST(StringsTest, ListTextEndsEveryItemWithCrLf) {
  EXPECT_EQ(ListText({}), "");
  EXPECT_EQ(ListText({".mp3"}), ".mp3\r\n");
  // An empty item still gets its own CR LF.
  EXPECT_EQ(ListText({".mp3", "", ".avi"}), ".mp3\r\n\r\n.avi\r\n");
}

}  // namespace
}  // namespace tamberlo
