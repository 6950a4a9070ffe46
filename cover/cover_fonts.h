// CoverFonts: the cover's typeface at the sizes a layout asks for, with its
// metrics on one paint device. The interface's font, Liberation Sans, has
// Cyrillic; where it is missing, Qt's matching takes another sans-serif, and
// characters it lacks (U+FFFD, CJK) come from a fallback font.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>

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
  /// The font's own face (no fallback) at the device's resolution.
  const QRawFont& Raw(double size_pt, bool bold) { return Entry(size_pt, bold).raw; }
  /// Width of valid UTF-8 text in millimetres: the sum of its characters'
  /// advances, which is what the text takes when set without kerning (a
  /// ligature only makes it narrower).
  double Measure(std::string_view text, double size_pt, bool bold);
  /// Appends the glyph of each character of valid UTF-8 text in Raw()'s face
  /// and its advance in device pixels, the advances Measure adds up. False
  /// when one of them needs Qt's shaping or font fallback to be drawn right.
  bool Glyphs(std::string_view text, double size_pt, bool bold, std::vector<quint32>& glyphs,
              std::vector<double>& advances);
  /// Valid UTF-8 text cut before and after every U+FFFD. Shaping would set a
  /// U+FFFD in one cluster with the letter before it, and where no font has
  /// that letter's script the cluster is drawn as one missing glyph, U+FFFD
  /// lost; on its own it comes from a font that has it.
  static std::vector<std::string_view> ReplacementsApart(std::string_view text);

 private:
  struct Character {
    double advance = -1;  ///< in device pixels; < 0 not looked up yet
    quint32 glyph = 0;    ///< in the raw face; 0 when only shaping draws it
  };
  struct Face {
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    std::vector<Character> low;  ///< by code point below kLowCharacters
    std::unordered_map<char32_t, Character> others;  ///< the other characters met so far
  };
  static constexpr char32_t kLowCharacters = 0x800;

  const Character& Look(Face& face, char32_t character);
  Face& Entry(double size_pt, bool bold);

  QPaintDevice* device_;
  double px_per_mm_;
  std::map<std::pair<double, bool>, Face> faces_;
};

}  // namespace tamberlo::cover
