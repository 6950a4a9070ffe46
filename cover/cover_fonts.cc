#include "cover/cover_fonts.h"

#include <QPaintDevice>
#include <QString>

namespace tamberlo::cover {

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
  Face face{font, QFontMetricsF(font, device_), std::vector<double>(kLowCharacters, -1), {}};
  return faces_.emplace(key, std::move(face)).first->second;
}

// Shaping a whole name costs far more than adding up its characters, and a
// long listing measures every name several times while cutting it to fit.
double CoverFonts::Advance(Face& face, char32_t character) {
  double* known = nullptr;
  if (character < kLowCharacters) {
    known = &face.low_advances[character];
    if (*known >= 0) return *known;
  } else if (const auto found = face.advances.find(character); found != face.advances.end()) {
    return found->second;
  }
  const double advance = face.metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
  if (known != nullptr)
    *known = advance;
  else
    face.advances.emplace(character, advance);
  return advance;
}

double CoverFonts::Measure(std::string_view text, double size_pt, bool bold) {
  Face& face = Entry(size_pt, bold);
  double width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t character = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      character = (character << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    width += Advance(face, character);
    i += length;
  }
  return width / px_per_mm_;
}

}  // namespace tamberlo::cover
