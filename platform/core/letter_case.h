// Letter case of names held as UTF-8 bytes. Each well-formed UTF-8 sequence is
// one character and upper-cases to its simple Unicode upper case, one
// character for one ("ß" stays "ß"); a byte that begins no well-formed
// sequence is kept as it is, and reading goes on at the next byte. No locale
// plays a part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/utf8.h"

namespace tamberlo {

/// The simple upper case of code point c, or c when it has none.
char32_t SimpleUpperCase(char32_t c);

/// The bytes of a text upper-cased, one at a time, built as they are asked
/// for: comparing two names this way allocates nothing.
class UpperCaseBytes {
 public:
  explicit UpperCaseBytes(std::string_view text) : text_(text) {}
  /// The next byte (0 to 255), or -1 after the last.
  int Next();

 private:
  std::string_view text_;
  std::size_t at_ = 0;  ///< the first byte of text_ not yet read
  /// The rest of the character being given out, when it took several bytes.
  char pending_[kMostUtf8Bytes] = {};
  std::uint8_t pending_at_ = 0;
  std::uint8_t pending_size_ = 0;
};

/// Compares a and b upper-cased, byte by byte as unsigned values (so by code
/// point, and stray bytes by their value): negative, zero or positive.
int CompareUpperCase(std::string_view a, std::string_view b);

/// True when a and b are the same text upper-cased.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return CompareUpperCase(a, b) == 0;
}

}  // namespace tamberlo
