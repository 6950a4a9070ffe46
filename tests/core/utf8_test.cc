#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tamberlo {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8Test, StrictDecodingUnderEitherPolicyForControls) {
  struct Row {
    std::string bytes;
    std::string hidden;    ///< ShownUtf8 with ControlChars::kHide
    std::string replaced;  ///< ShownUtf8 with ControlChars::kReplace
  };
  const Row rows[] = {
      {"", "", ""},
      {"track01", "track01", "track01"},
      {"Музыка", "Музыка", "Музыка"},
      {"\xF0\x9F\x8E\xB5 song", "\xF0\x9F\x8E\xB5 song", "\xF0\x9F\x8E\xB5 song"},
      {"bad\xFFname", "bad" + kFffd + "name", "bad" + kFffd + "name"},
      {"\xD0", kFffd, kFffd},                               // cut off at the end
      {"\xD0" "a", kFffd + "a", kFffd + "a"},               // a lead byte without its follower
      {"\xE2\x82" "a", kFffd + kFffd + "a", kFffd + kFffd + "a"},  // three bytes cut short
      {"\xC0\xAF", kFffd + kFffd, kFffd + kFffd},           // an overlong "/"
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd},  // overlong in three
      {"\xED\xA0\x80", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd},  // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, kFffd + kFffd + kFffd + kFffd},  // > U+10FFFF
      {"\x80x", kFffd + "x", kFffd + "x"},                  // a lone follower
      {"\n\r", "", kFffd + kFffd},                          // the separator line
      {"a\tb\x7F", "ab", "a" + kFffd + "b" + kFffd},        // C0 and DEL
      {"a\xC2\x85z\xC2\x9F", "az", "a" + kFffd + "z" + kFffd},  // C1: NEL and U+009F
      {"\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},                 // U+00A0 is no control
      {kFffd, kFffd, kFffd},                                // a real U+FFFD stays one
      {"\xCF\xF0\xE5\xE2", kFffd + kFffd + kFffd + kFffd, kFffd + kFffd + kFffd + kFffd},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ShownUtf8(row.bytes, ControlChars::kHide), row.hidden) << row.bytes;
    EXPECT_EQ(ShownUtf8(row.bytes, ControlChars::kReplace), row.replaced) << row.bytes;
  }
}

TEST(Utf8Test, DecodesCodePointsAndTheBytesTheyTake) {
  struct Row {
    std::string bytes;
    std::size_t taken;
    char32_t code;        ///< as a reader that hides control characters shows it
    bool well_formed;
  };
  const Row rows[] = {
      {"A", 1, U'A', true},
      {"\xD0\x9C", 2, U'М', true},
      {"\xE2\x82\xAC", 3, U'€', true},
      {"\xF0\x9D\x84\x9E", 4, U'\U0001D11E', true},  // outside the BMP
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF', true},  // the last code point
      {"\xEF\xBF\xBD", 3, kReplacementCharacter, true},
      {std::string(1, '\0'), 1, kNoCharacter, true},
      {"\xC2\x85", 2, kNoCharacter, true},  // NEL, a C1 control
      {"\xF0\x9D\x84", 1, kReplacementCharacter, false},  // cut short
      {"\xC0\xAF", 1, kReplacementCharacter, false},       // overlong "/"
      {"\xE0\x80\xAF", 1, kReplacementCharacter, false},  // overlong "/"
      {"\xED\xA0\x80", 1, kReplacementCharacter, false},  // a surrogate
      {"\xF4\x90\x80\x80", 1, kReplacementCharacter, false},  // past U+10FFFF
      {"\xBF", 1, kReplacementCharacter, false},  // a continuation byte alone
      {"\xD0" "A", 1, kReplacementCharacter, false},  // a lead byte without its follower
  };
  for (const Row& row : rows) {
    const DecodedUtf8 raw = DecodeUtf8(row.bytes, 0);
    EXPECT_EQ(raw.bytes, row.taken) << row.bytes;
    EXPECT_EQ(raw.well_formed, row.well_formed) << row.bytes;
    if (row.code != kNoCharacter) {
      EXPECT_EQ(raw.code, row.code) << row.bytes;
    }
    const Utf8Char shown = DecodeUtf8(row.bytes, 0, ControlChars::kHide);
    EXPECT_EQ(shown.bytes, row.taken) << row.bytes;
    EXPECT_EQ(shown.code, row.code) << row.bytes;
  }
}

TEST(Utf8Test, AppendUtf8WritesWhatDecodeUtf8Reads) {
  for (const char32_t code : {U'\x01', U'A', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFD',
                              U'\x10000', U'\x10FFFF'}) {
    std::string text;
    AppendUtf8(text, code);
    const Utf8Char c = DecodeUtf8(text, 0, ControlChars::kReplace);
    EXPECT_EQ(c.bytes, text.size());
    EXPECT_EQ(c.code, IsControlCharacter(code) ? kReplacementCharacter : code) << static_cast<unsigned>(code);
  }
}

}  // namespace
}  // namespace tamberlo
