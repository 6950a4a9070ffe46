// CoverFonts: the cover's typeface at the sizes a layout asks for, with its
// metrics on one paint device. The interface's font, Liberation Sans, has
// Cyrillic; where it is missing, Qt's matching takes another sans-serif, and
// characters it lacks (U+FFFD) come from a fallback font.
#pragma once

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QPaintDevice;

namespace tamberlo::cover {

class CoverFonts {
 public:
  explicit CoverFonts(QPaintDevice* device);

  const QFont& Font(double size_pt, bool bold) { return Entry(size_pt, bold).font; }
  const QFontMetricsF& Metrics(double size_pt, bool bold) { return Entry(size_pt, bold).metrics; }
  /// Width of valid UTF-8 text in millimetres: the sum of its characters'
  /// advances, which is what the text takes when set without kerning (a
  /// ligature only makes it narrower).
  double Measure(std::string_view text, double size_pt, bool bold);

 private:
  struct Face {
    QFont font;
    QFontMetricsF metrics;
    std::vector<double> low_advances;  ///< by code point below kLowCharacters; < 0 unknown
    std::unordered_map<char32_t, double> advances;  ///< the other characters met so far
  };
  static constexpr char32_t kLowCharacters = 0x800;

  double Advance(Face& face, char32_t character);
  Face& Entry(double size_pt, bool bold);

  QPaintDevice* device_;
  double px_per_mm_;
  std::map<std::pair<double, bool>, Face> faces_;
};

}  // namespace tamberlo::cover
