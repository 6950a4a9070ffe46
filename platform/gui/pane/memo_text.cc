/*
 * Converts a stored line to display text, measures that text and maps its columns back to bytes.
 * ShownText and ShownLength take a printable ASCII prefix whole and decode the rest, while
 * ByteOffsetOfColumn decodes from the first byte. They agree only while Columns matches the units
 * ShownText appends per character.
 */
#include "platform/gui/pane/memo_text.h"

#include <QChar>

#include "platform/core/utf8.h"

namespace tamberlo {

namespace {

constexpr ControlChars kPaneControls = ControlChars::kHide;

int Columns(char32_t code) {
  return code == kNoCharacter ? 0 : QChar::requiresSurrogates(code) ? 2 : 1;
}

// Listings are mostly plain ASCII names, each byte one shown character.
std::size_t PrintableAsciiPrefix(std::string_view bytes) {
  // Unsigned subtraction wraps bytes below 0x20 to huge values, so one comparison accepts exactly
  // 0x20 to 0x7E.
  std::size_t pos = 0;
  while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) - 0x20u < 0x5Fu) ++pos;
  return pos;
}

}  // namespace

QString ShownText(std::string_view bytes) {
  const std::size_t ascii = PrintableAsciiPrefix(bytes);
  if (ascii == bytes.size()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(ascii));
  QString text;
  // Enough without regrowth: a four-byte sequence yields two units, an invalid byte one.
  text.reserve(static_cast<qsizetype>(bytes.size()));
  text.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(ascii)));
  ForEachCharacter(bytes.substr(ascii), kPaneControls, [&](char32_t code) {
    if (QChar::requiresSurrogates(code)) {
      text.append(QChar(QChar::highSurrogate(code)));
      text.append(QChar(QChar::lowSurrogate(code)));
    } else {
      text.append(QChar(static_cast<char16_t>(code)));
    }
  });
  return text;
}

std::size_t ShownLength(std::string_view bytes) {
  std::size_t pos = PrintableAsciiPrefix(bytes);
  std::size_t length = pos;
  while (pos < bytes.size()) {
    const Utf8Char c = DecodeUtf8(bytes, pos, kPaneControls);
    pos += c.bytes;
    length += static_cast<std::size_t>(Columns(c.code));
  }
  return length;
}

std::size_t ByteOffsetOfColumn(std::string_view bytes, int column) {
  int shown = 0;
  // For "a", LF, "b", column 1 gives offset 1 and column 2 gives 3. A column inside a surrogate
  // pair gives the offset past the whole character.
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (shown >= column) return pos;
    const Utf8Char c = DecodeUtf8(bytes, pos, kPaneControls);
    pos += c.bytes;
    shown += Columns(c.code);
    // Hidden bytes go with the character after them; past the last shown
    // character they go with nothing, so the caller decides.
    if (shown >= column && c.code != kNoCharacter) return pos;
  }
  return bytes.size();
}

}  // namespace tamberlo
