// CoverFonts: the cover's typeface at the sizes a layout asks for, with its
// metrics on one paint device. The interface's font, Liberation Sans, has
// Cyrillic; where it is missing, Qt's matching takes another sans-serif, and
// characters it lacks (U+FFFD) come from a fallback font.
#pragma once

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <string_view>
#include <utility>

class QPaintDevice;

namespace tamberlo::cover {

class CoverFonts {
 public:
  explicit CoverFonts(QPaintDevice* device);

  const QFont& Font(double size_pt, bool bold) { return Entry(size_pt, bold).font; }
  const QFontMetricsF& Metrics(double size_pt, bool bold) { return Entry(size_pt, bold).metrics; }
  /// Width of UTF-8 text in millimetres.
  double Measure(std::string_view text, double size_pt, bool bold);

 private:
  struct Face {
    QFont font;
    QFontMetricsF metrics;
  };
  Face& Entry(double size_pt, bool bold);

  QPaintDevice* device_;
  double px_per_mm_;
  std::map<std::pair<double, bool>, Face> faces_;
};

}  // namespace tamberlo::cover
