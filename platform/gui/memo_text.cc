#include "platform/gui/memo_text.h"

#include <QChar>

namespace tamberlo {

namespace {

struct Step {
  std::size_t bytes;  ///< bytes taken from the line
  char32_t code;      ///< what they show; 0 when they show nothing
};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): a
// file name in another encoding must not swallow the bytes that follow it.
Step Decode(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {1, b0 < 0x20 || b0 == 0x7F ? char32_t{0} : char32_t{b0}};
  std::size_t length = 0;
  char32_t code = 0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, code = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, code = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, code = b0 & 0x07, min = 0x10000;
  else return {1, QChar::ReplacementCharacter};
  if (pos + length > s.size()) return {1, QChar::ReplacementCharacter};
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (!IsContinuation(b)) return {1, QChar::ReplacementCharacter};
    code = (code << 6) | (b & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return {1, QChar::ReplacementCharacter};
  if (code >= 0x80 && code <= 0x9F) code = 0;  // C1 controls
  return {length, code};
}

int Columns(char32_t code) { return code == 0 ? 0 : QChar::requiresSurrogates(code) ? 2 : 1; }

}  // namespace

QString ShownText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Step step = Decode(bytes, pos);
    pos += step.bytes;
    if (step.code == 0) continue;
    if (QChar::requiresSurrogates(step.code)) {
      text.append(QChar(QChar::highSurrogate(step.code)));
      text.append(QChar(QChar::lowSurrogate(step.code)));
    } else {
      text.append(QChar(static_cast<char16_t>(step.code)));
    }
  }
  return text;
}

std::size_t ShownLength(std::string_view bytes) {
  // Listings are mostly plain ASCII names, each byte one shown character.
  std::size_t pos = 0;
  while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) - 0x20u < 0x5Fu) ++pos;
  std::size_t length = pos;
  while (pos < bytes.size()) {
    const Step step = Decode(bytes, pos);
    pos += step.bytes;
    length += static_cast<std::size_t>(Columns(step.code));
  }
  return length;
}

std::size_t ByteOffsetOfColumn(std::string_view bytes, int column) {
  int shown = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (shown >= column) return pos;
    const Step step = Decode(bytes, pos);
    pos += step.bytes;
    shown += Columns(step.code);
    // Hidden bytes go with the character after them; past the last shown
    // character they go with nothing, so the caller decides.
    if (shown >= column && step.code != 0) return pos;
  }
  return bytes.size();
}

}  // namespace tamberlo
