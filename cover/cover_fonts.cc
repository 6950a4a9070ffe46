#include "cover/cover_fonts.h"

#include <QPaintDevice>
#include <QString>
#include <algorithm>

#include "platform/core/utf8.h"

namespace tamberlo::cover {
namespace {

// Characters that shaping sets as one glyph at its own advance, left to right,
// whatever stands beside them: most Latin, Greek and Cyrillic, punctuation and
// currency signs. Combining marks, right-to-left and joining scripts, and the
// invisible format characters (a soft hyphen, bidirectional marks) are left
// to Qt's shaping.
bool StandsAlone(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300 && c != 0xAD) ||
         (c >= 0x370 && c < 0x483) || (c >= 0x48A && c < 0x530) ||
         (c >= 0x1E00 && c < 0x2000) || (c >= 0x2010 && c < 0x2028) ||
         (c >= 0x2030 && c < 0x205F) || (c >= 0x20A0 && c < 0x20C1);
}

}  // namespace

CoverFonts::CoverFonts(QPaintDevice* device)
    : device_(device), px_per_mm_(device->logicalDpiX() / 25.4) {}

CoverFonts::Face& CoverFonts::Entry(double size_pt, bool bold) {
  const auto key = std::make_pair(size_pt, bold);
  auto found = faces_.find(key);
  if (found != faces_.end()) return found->second;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(size_pt);
  font.setBold(bold);
  // Widths measured for the layout must hold on paper and on the preview
  // alike, so glyphs keep their design widths rather than snap to pixels.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  // The face the painter would pick first for this font on this device.
  QRawFont raw = QRawFont::fromFont(QFont(font, device_));
  Face face{font, QFontMetricsF(font, device_), std::move(raw),
            std::vector<Character>(kLowCharacters), {}};
  return faces_.emplace(key, std::move(face)).first->second;
}

// Shaping a whole name costs far more than adding up its characters, and a
// long listing measures every name several times while cutting it to fit.
const CoverFonts::Character& CoverFonts::Look(Face& face, char32_t character) {
  Character* known =
      character < kLowCharacters ? &face.low[character] : &face.others[character];
  if (known->advance >= 0) return *known;
  const QString text = QString::fromUcs4(&character, 1);
  known->advance = face.metrics.horizontalAdvance(text);
  if (face.raw.isValid() && StandsAlone(character)) {
    const QList<quint32> glyphs = face.raw.glyphIndexesForString(text);
    if (glyphs.size() == 1) known->glyph = glyphs.front();
  }
  return *known;
}

double CoverFonts::Measure(std::string_view text, double size_pt, bool bold) {
  Face& face = Entry(size_pt, bold);
  double width = 0;
  ForEachCharacter(text, ControlChars::kReplace,
                   [&](char32_t character) { width += Look(face, character).advance; });
  return width / px_per_mm_;
}

bool CoverFonts::Glyphs(std::string_view text, double size_pt, bool bold,
                        std::vector<quint32>& glyphs, std::vector<double>& advances) {
  Face& face = Entry(size_pt, bold);
  bool all = true;
  ForEachCharacter(text, ControlChars::kReplace, [&](char32_t character) {
    const Character& known = Look(face, character);
    all = all && known.glyph != 0;
    glyphs.push_back(known.glyph);
    advances.push_back(known.advance);
  });
  return all;
}

std::vector<std::string_view> CoverFonts::ReplacementsApart(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const std::size_t at = text.find(kReplacement);
    const std::size_t length = at == 0 ? kReplacement.size() : std::min(at, text.size());
    pieces.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return pieces;
}

}  // namespace tamberlo::cover
