// CoverPainter: laid-out sheets drawn with QPainter, the same for the PDF and
// the preview images.
#pragma once

#include <QList>
#include <QPointF>

#include <vector>

#include "cover/cover_fonts.h"
#include "cover/sheet_adjust.h"
#include "cover_layout/cover_layout.h"

class QPainter;
class QPen;

namespace tamberlo::cover {

/// Draws sheets on one painter's device, whose resolution sets the scale.
/// The fonts and their glyphs are looked up once for all the sheets.
class CoverPainter {
 public:
  explicit CoverPainter(QPainter& painter);

  void SetAdjust(const SheetAdjust& adjust) { adjust_ = adjust; }
  void Paint(const Sheet& sheet);

 private:
  QPointF At(const Point& point) const;
  void Runs(const Sheet& sheet);
  double Snap(double pixels) const;
  void Lines(const std::vector<Segment>& segments, const QPen& pen);
  void Outlines(const Sheet& sheet);
  void Text(const PlacedRun& run);
  /// Calls draw(start of the baseline) in the run's frame, turned with it.
  template <typename Draw>
  void InFrame(const PlacedRun& run, Draw&& draw);
  double Baseline(const PlacedRun& run);
  void Append(QPointF start);
  void Flush();
  void Shaped(const PlacedRun& run);

  QPainter& painter_;
  CoverFonts fonts_;
  double px_per_mm_;
  double grid_;  ///< the step glyph positions snap to, in device pixels
  SheetAdjust adjust_;
  Point offset_;  ///< of the copy of the runs being drawn
  const QFont* current_font_ = nullptr;
  /// Glyphs of the lines drawn next in one go, all in pending_font_.
  const QRawFont* pending_font_ = nullptr;
  QList<quint32> pending_glyphs_;
  QList<QPointF> pending_positions_;
  std::vector<quint32> line_glyphs_;  ///< the run being set, reused
  std::vector<double> line_advances_;
};

}  // namespace tamberlo::cover
