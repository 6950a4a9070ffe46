#include "platform/core/letter_case.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/strings.h"

namespace tamberlo {
namespace {

struct Block {
  char32_t first;
  char32_t last;
};

// The Latin, Greek and Cyrillic blocks, with IPA and phonetic letters.
constexpr Block kLetterBlocks[] = {
    {0x0000, 0x024F},   {0x0250, 0x02AF},   {0x1D00, 0x1DBF}, {0x1E00, 0x1EFF},
    {0x2C60, 0x2C7F},   {0xA720, 0xA7FF},   {0xAB30, 0xAB6F}, {0xFF00, 0xFFEF},
    {0x10780, 0x107BF}, {0x1DF00, 0x1DFFF}, {0x0370, 0x03FF}, {0x1F00, 0x1FFF},
    {0x0400, 0x052F},   {0x1C80, 0x1C8F},   {0x2DE0, 0x2DFF}, {0xA640, 0xA69F},
    {0x1E030, 0x1E08F},
};

// Prints Python's answer for every code point of blocks, one "code expected"
// line each. str.upper() gives the full upper case; where that is several
// characters (ß -> SS) the simple upper case is the letter's one-character
// title case when it has one (the Greek letters with iota subscript,
// ᾳ -> ᾼ) and the letter itself otherwise.
constexpr char kOracle[] = R"(
for first, last in blocks:
    for code in range(first, last + 1):
        c = chr(code)
        upper, title = c.upper(), c.title()
        if len(upper) == 1:
            expected = ord(upper)
        else:
            expected = ord(title) if len(title) == 1 else code
        print(code, expected)
)";

TEST(LetterCaseTest, SimpleUpperCaseAgreesWithPythonOnLatinGreekAndCyrillic) {
  std::string blocks = "blocks = [";
  unsigned code_points = 0;
  for (const Block& block : kLetterBlocks) {
    blocks += "(" + std::to_string(block.first) + ", " + std::to_string(block.last) + "), ";
    code_points += block.last - block.first + 1;
  }
  const std::string command = "python3 -c '" + blocks + "]" + kOracle + "'";
  FILE* const pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  unsigned code = 0, expected = 0, seen = 0, wrong = 0;
  while (std::fscanf(pipe, "%u %u", &code, &expected) == 2) {
    ++seen;
    if (SimpleUpperCase(code) != expected && ++wrong <= 20)
      ADD_FAILURE() << std::hex << "U+" << code << ": "
                    << static_cast<unsigned>(SimpleUpperCase(code)) << ", Python " << expected;
  }
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(seen, code_points);
  EXPECT_EQ(wrong, 0u);
}

TEST(LetterCaseTest, UpperCaseMapsEachWellFormedCharacterAndKeepsStrayBytes) {
  struct Row {
    const char* why;
    std::string text;
    std::string upper;
  };
  const Row rows[] = {
      {"ASCII", "Disc.One az AZ @[`{", "DISC.ONE AZ AZ @[`{"},
      {"Cyrillic", "Документы ёж", "ДОКУМЕНТЫ ЁЖ"},
      {"Greek, final sigma", "λέξις", "ΛΈΞΙΣ"},
      {"one character for one", "straße ŉ", "STRAßE ŉ"},
      {"capitals stay", "ÄÖÜ Ё Ω", "ÄÖÜ Ё Ω"},
      {"dotless i shrinks to one byte", "\xC4\xB1x", "IX"},
      {"turned a grows to three bytes", "\xC9\x90", "\xE2\xB1\xAF"},
      {"four-byte character", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},
      {"digraph", "\xC7\x86", "\xC7\x84"},
      {"stray bytes", "a\xFF\x80z", "A\xFF\x80Z"},
      {"cut sequence at the end", "я\xD1", "Я\xD1"},
      {"lead byte before ASCII", "\xD1z", "\xD1Z"},
      {"overlong form", "\xC0\xE1x", "\xC0\xE1X"},
      {"surrogate", "\xED\xA0\x80q", "\xED\xA0\x80Q"},
      {"above U+10FFFF", "\xF4\x90\x80\x80q", "\xF4\x90\x80\x80Q"},
      {"empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(UpperCase(row.text), row.upper);
  }
}

// The comparison without building the upper-cased texts, ASCII prefix first,
// gives the order of the texts it stands for.
TEST(LetterCaseTest, CompareUpperCaseOrdersAsTheUpperCasedBytes) {
  const std::vector<std::string> names = {
      "",       "a",        "A",          "ab",        "aB",        "abc",   "b",
      "_x",     "[b",       "~t",         "Zz",        "архив.tar", "Обложка", "ОБЛОЖКА",
      "ёлка",   "Ёж",       "ж",          "\xC4\xB1",  "i",         "I",     "\xC3\xA9t",
      "\xC3\x89T", "a\xFF", "a\xFF\x80",  "A\xC3\xA9", "a\xD1",     "ß",     "SS",
      "\xC9\x90", "\xE2\xB1\xAF", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80",
      "a\xD1\x8F", "\xD0z",   "\xD0",      "\xD0\x96Z", "\xD0\xB6z", "\xC4\xB1\xC3\xA9",
      "I\xC3\x89\xFF", "x\x80\x80\x80\x80", "x\x80\x80\x80\x80\x80", "X\x80\x80\x80\x80" "b",
  };
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const std::string& a : names)
    for (const std::string& b : names) {
      SCOPED_TRACE(a + " / " + b);
      EXPECT_EQ(sign(CompareUpperCase(a, b)), sign(UpperCase(a).compare(UpperCase(b))));
    }
  EXPECT_TRUE(SameIgnoringCase("ОБЛОЖКА.Mp3", "обложка.mP3"));
  EXPECT_TRUE(SameIgnoringCase("\xC4\xB1", "I"));
  EXPECT_FALSE(SameIgnoringCase("ß", "SS"));
  EXPECT_FALSE(SameIgnoringCase("mp3", "mp"));
}

}  // namespace
}  // namespace tamberlo
