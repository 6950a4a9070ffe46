/*
 * Turns stored names into single path components. Names in modified UTF-8 are first decoded, and
 * the result then goes through the same replacement of "/" and NUL as plain ones.
 */
#include "disc_image/disc_name.h"

#include "platform/core/utf8.h"

namespace tamberlo {
namespace {

// The UTF-16 half encoded as 3 bytes at bytes[at] (ED A0..BF xx), or 0.
char32_t SurrogateAt(std::string_view bytes, std::size_t at) {
  if (at + 3 > bytes.size()) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[at]);
  const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
  const auto b2 = static_cast<unsigned char>(bytes[at + 2]);
  if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return 0;
  return 0xD000 | char32_t{b1 & 0x3Fu} << 6 | (b2 & 0x3Fu);
}

}  // namespace

std::string DiscName(std::string_view stored) {
  std::string name(stored);
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  return name;
}

std::string DiscNameFromModifiedUtf8(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size();) {
    if (stored.compare(i, 2, "\xC0\x80") == 0) {
      text += '\0';
      i += 2;
      continue;
    }
    const char32_t high = SurrogateAt(stored, i);
    // Both halves must be present to be joined: ED A0 BD ED B8 80 gives D83D and DE00, hence
    // U+1F600. A lone half falls through and is copied byte by byte.
    const char32_t low = high >= 0xD800 && high <= 0xDBFF ? SurrogateAt(stored, i + 3) : 0;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      AppendUtf8(text, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
      i += 6;
      continue;
    }
    text += stored[i++];
  }
  // Runs last so that a NUL decoded from C0 80 also becomes "_".
  return DiscName(text);
}

}  // namespace tamberlo
