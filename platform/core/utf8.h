// Names are the file system's bytes, which need not be valid UTF-8. Every
// reader of a listing decodes them the same strict way: no overlong forms, no
// surrogates, nothing past U+10FFFF, and each byte that is not part of a
// well-formed sequence stands alone as U+FFFD, so a name in another encoding
// never swallows the bytes that follow it. Only what becomes of control
// characters differs between readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamberlo {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
/// What a hidden character decodes to.
inline constexpr char32_t kNoCharacter = 0;

/// What a reader shows for a control character (C0, DEL and C1).
enum class ControlChars : unsigned char {
  kHide,     ///< nothing: the pane shows the separator's LF CR as an empty line
  kReplace,  ///< U+FFFD, so that nothing of a name goes missing in print
};

struct Utf8Char {
  std::size_t bytes;  ///< taken from the text, at least 1
  char32_t code;      ///< what they show; kNoCharacter when hidden
};

constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

/// The character that starts at bytes[pos]; pos must lie inside bytes.
inline Utf8Char DecodeUtf8(std::string_view bytes, std::size_t pos, ControlChars controls) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  const char32_t control = controls == ControlChars::kHide ? kNoCharacter : kReplacementCharacter;
  if (lead < 0x80) return {1, IsControlCharacter(lead) ? control : char32_t{lead}};
  std::size_t length = 1;
  char32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {1, kReplacementCharacter};
  }
  if (pos + length > bytes.size()) return {1, kReplacementCharacter};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[pos + i]);
    if ((next & 0xC0) != 0x80) return {1, kReplacementCharacter};
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return {1, kReplacementCharacter};
  return {length, IsControlCharacter(code) ? control : code};
}

/// Calls each(code) for every character the bytes show, hidden ones left out.
template <typename Each>
void ForEachCharacter(std::string_view bytes, ControlChars controls, Each&& each) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Utf8Char c = DecodeUtf8(bytes, pos, controls);
    pos += c.bytes;
    if (c.code != kNoCharacter) each(c.code);
  }
}

/// Appends a character (not a surrogate, at most U+10FFFF) in UTF-8.
void AppendUtf8(std::string& text, char32_t code);

/// The characters the bytes show, as valid UTF-8.
std::string ShownUtf8(std::string_view bytes, ControlChars controls);

}  // namespace tamberlo
