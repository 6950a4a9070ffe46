/*
 * Appends numbers, repaired UTF-8 and hexadecimal to a caller's string without clearing what it
 * holds.
 */
#include "listing_export/export_text.h"

#include <charconv>

#include "platform/core/utf8.h"

namespace tamberlo {
void AppendNumber(std::string& out, std::int64_t value) {
  // The longest value takes a sign and 19 digits, so to_chars cannot run out of room.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

bool AppendValidUtf8(std::string& out, std::string_view bytes) {
  bool valid = true;
  std::size_t run = 0;  // start of the bytes not yet appended
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const DecodedUtf8 c = DecodeUtf8(bytes, pos);
    if (!c.well_formed) {
      // Good bytes are copied in runs: "a", 0xFF, "b" appends "a", then U+FFFD, then "b".
      out.append(bytes.substr(run, pos - run));
      AppendUtf8(out, kReplacementCharacter);
      valid = false;
      run = pos + 1;
    }
    pos += c.bytes;
  }
  out.append(bytes.substr(run));
  return valid;
}

void AppendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const char byte : bytes) {
    // A negative char would give a negative index.
    const auto b = static_cast<unsigned char>(byte);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
}

}  // namespace tamberlo
