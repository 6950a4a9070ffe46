/*
 * Searches, joins and masks strings byte by byte; only UpperCase goes beyond ASCII, through
 * UpperCaseBytes.
 */
#include "platform/core/strings.h"

#include "platform/core/letter_case.h"

namespace tamberlo {

std::size_t Pos(std::string_view sub, std::string_view s) {
  // find would place an empty sub at offset 0, which would come out as position 1.
  if (sub.empty() || s.empty()) return 0;
  const std::size_t at = s.find(sub);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string UpperCase(std::string_view s) {
  std::string result;
  result.reserve(s.size());
  UpperCaseBytes bytes(s);
  for (int b; (b = bytes.Next()) >= 0;) result += static_cast<char>(b);
  return result;
}

std::string LowerCase(std::string_view s) {
  std::string result(s);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string ListText(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    text += item;
    text += kLineBreak;
  }
  return text;
}

std::string Printable(std::string text) {
  // Without the cast, a signed char of 0x80 or more would be negative and turn UTF-8 letters into
  // "?".
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

}  // namespace tamberlo
