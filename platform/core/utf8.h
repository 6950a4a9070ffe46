// Names are the file system's bytes, which need not be valid UTF-8. Every
// reader of a listing decodes them the same strict way: no overlong forms, no
// surrogates, nothing past U+10FFFF, and each byte that is not part of a
// well-formed sequence stands alone as U+FFFD, so a name in another encoding
// never swallows the bytes that follow it. Letter case, the cover's cuts and
// the disc images' labels use the same decoder and encoder. Only what becomes
// of control characters differs between readers.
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

/// One character as the text holds it.
struct DecodedUtf8 {
  std::size_t bytes;  ///< taken from the text: the sequence's length, or 1 when ill-formed
  char32_t code;      ///< the code point; kReplacementCharacter when ill-formed
  bool well_formed;
};

/// The character that starts at bytes[pos], read strictly; pos must lie
/// inside bytes. The one decoder: every reader of names goes through it.
constexpr DecodedUtf8 DecodeUtf8(std::string_view bytes, std::size_t pos) {
  constexpr DecodedUtf8 kIllFormed{1, kReplacementCharacter, false};
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) return {1, char32_t{lead}, true};
  std::size_t length = 1;
  char32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return kIllFormed;
  }
  if (pos + length > bytes.size()) return kIllFormed;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[pos + i]);
    if ((next & 0xC0) != 0x80) return kIllFormed;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kIllFormed;
  return {length, code, true};
}

/// The character that starts at bytes[pos] as a reader shows it.
constexpr Utf8Char DecodeUtf8(std::string_view bytes, std::size_t pos, ControlChars controls) {
  const DecodedUtf8 c = DecodeUtf8(bytes, pos);
  if (!IsControlCharacter(c.code)) return {c.bytes, c.code};
  return {c.bytes, controls == ControlChars::kHide ? kNoCharacter : kReplacementCharacter};
}

/// The longest character in UTF-8.
inline constexpr std::size_t kMostUtf8Bytes = 4;

/// Writes code (not a surrogate, at most U+10FFFF) into out in UTF-8: the
/// count of bytes written. The one encoder.
constexpr std::size_t EncodeUtf8(char32_t code, char (&out)[kMostUtf8Bytes]) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code < 0x80) {
    out[0] = byte(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = byte(0xC0 | (code >> 6));
    out[1] = byte(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = byte(0xE0 | (code >> 12));
    out[1] = byte(0x80 | ((code >> 6) & 0x3F));
    out[2] = byte(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | (code >> 18));
  out[1] = byte(0x80 | ((code >> 12) & 0x3F));
  out[2] = byte(0x80 | ((code >> 6) & 0x3F));
  out[3] = byte(0x80 | (code & 0x3F));
  return 4;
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
