/*
 * Builds UTF-8 strings one character at a time.
 */
#include "platform/core/utf8.h"

namespace tamberlo {

void AppendUtf8(std::string& text, char32_t code) {
  char bytes[kMostUtf8Bytes];
  text.append(bytes, EncodeUtf8(code, bytes));
}

std::string ShownUtf8(std::string_view bytes, ControlChars controls) {
  std::string text;
  // Only a starting size: an ill-formed byte grows to U+FFFD's three.
  text.reserve(bytes.size());
  ForEachCharacter(bytes, controls, [&](char32_t code) { AppendUtf8(text, code); });
  return text;
}

}  // namespace tamberlo
