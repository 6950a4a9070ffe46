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
  return faces_.emplace(key, Face{font, QFontMetricsF(font, device_)}).first->second;
}

double CoverFonts::Measure(std::string_view text, double size_pt, bool bold) {
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return Metrics(size_pt, bold).horizontalAdvance(string) / px_per_mm_;
}

}  // namespace tamberlo::cover
