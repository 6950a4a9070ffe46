#include "disc_image/cd_text.h"

#include <cstddef>
#include <cstdint>

namespace tamberlo {
namespace {

constexpr std::size_t kPack = 18;
constexpr std::size_t kPayload = 12;
constexpr unsigned char kTitle = 0x80;
constexpr unsigned char kPerformer = 0x81;
constexpr unsigned char kSizeInfo = 0x8f;
// Character codes of the size information pack: what the block's text is in.
constexpr unsigned char kLatin1 = 0x00;
constexpr unsigned char kAscii = 0x01;
constexpr int kLastTrack = 99;
// Longer than any title a player shows.
constexpr std::size_t kLongestText = 160;

void AppendLatin1(std::string& out, unsigned char c) {
  if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) return;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xc0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The texts of one pack type in block 0, in pack order: each string ends at
// a zero byte and belongs to the track after the one before; the first one
// to the track its pack names (0 for the disc).
void ReadTexts(std::string_view packs, unsigned char type, std::string& disc,
               std::vector<std::string>& tracks) {
  int track = -1;
  std::string text;
  std::string previous;
  // A lone tab stands for the text before it.
  bool repeat = false;
  for (std::size_t at = 0; at + kPack <= packs.size(); at += kPack) {
    const auto* pack = reinterpret_cast<const unsigned char*>(packs.data() + at);
    const bool double_byte = (pack[3] & 0x80) != 0;
    const int block = pack[3] >> 4 & 0x07;
    if (pack[0] != type || block != 0 || double_byte) continue;
    if (track < 0) track = pack[1] & 0x7f;
    for (std::size_t i = 0; i < kPayload && track <= kLastTrack; ++i) {
      const unsigned char c = pack[4 + i];
      if (c != 0) {
        if (c == '\t' && text.empty()) repeat = true;
        else if (text.size() < kLongestText) AppendLatin1(text, c);
        continue;
      }
      if (repeat && text.empty()) text = previous;
      repeat = false;
      if (track == 0) {
        disc = text;
      } else {
        tracks[static_cast<std::size_t>(track)] = text;
      }
      previous = text;
      text.clear();
      ++track;
    }
  }
}

}  // namespace

CdText ParseCdText(std::string_view packs) {
  CdText text;
  text.track_titles.resize(kLastTrack + 1);
  text.track_performers.resize(kLastTrack + 1);
  // Block 0's size information names its character code; without one, the
  // standard's default, ISO 8859-1.
  for (std::size_t at = 0; at + kPack <= packs.size(); at += kPack) {
    const auto* pack = reinterpret_cast<const unsigned char*>(packs.data() + at);
    if (pack[0] == kSizeInfo && pack[1] == 0 && (pack[3] >> 4 & 0x07) == 0) {
      if (pack[4] != kLatin1 && pack[4] != kAscii) return text;
      break;
    }
  }
  ReadTexts(packs, kTitle, text.title, text.track_titles);
  ReadTexts(packs, kPerformer, text.performer, text.track_performers);
  return text;
}

}  // namespace tamberlo
