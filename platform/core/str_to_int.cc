/*
 * Reads a number in one pass: spaces and a prefix are stripped from the front, which settles base
 * and sign, then DigitValue judges each remaining character.
 */
#include "platform/core/str_to_int.h"

#include <limits>

namespace tamberlo {

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // The base decides here: "a" is 10, a digit in base 16 but -1 in base 10.
  return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return std::nullopt;
  text.remove_prefix(pos);

  int base = 10;
  bool negative = false;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone "$" or "-" would otherwise skip the loop and give 0.
  if (text.empty()) return std::nullopt;

  // Accumulated as a magnitude in 64 bits, so that the limit check is exact
  // for any number of leading zeros and for -2147483648 itself.
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (char c : text) {
    int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so magnitude is at most 2147483648 before the next multiplication
    // and cannot overflow 64 bits.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace tamberlo
