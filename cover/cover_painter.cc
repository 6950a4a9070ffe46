#include "cover/cover_painter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace tamberlo::cover {
namespace {

constexpr double kMarkPen = 0.25;  ///< mm
constexpr double kFoldPen = 0.2;   ///< mm
constexpr double kOutlinePen = 0.2;  ///< mm
const QColor kOutlineColour(190, 190, 190);
/// Glyphs sit on a grid of 1/1200 inch, far finer than print or eye can tell.
constexpr double kGridDpi = 1200;

}  // namespace

CoverPainter::CoverPainter(QPainter& painter)
    : painter_(painter), fonts_(painter.device()),
      px_per_mm_(painter.device()->logicalDpiX() / 25.4),
      grid_(painter.device()->logicalDpiX() / kGridDpi) {}

// The scale is about the sheet's corner and comes before the offset, so the
// offset stays the millimetres the user measured on paper.
void CoverPainter::Paint(const Sheet& sheet) {
  painter_.save();
  painter_.translate(adjust_.offset.x * px_per_mm_, adjust_.offset.y * px_per_mm_);
  painter_.scale(adjust_.scale.x, adjust_.scale.y);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  if (adjust_.outline) Outlines(sheet);
  Lines(sheet.crop_marks, QPen(Qt::black, kMarkPen * px_per_mm_, Qt::SolidLine, Qt::FlatCap));
  Lines(sheet.fold_lines, QPen(Qt::darkGray, kFoldPen * px_per_mm_, Qt::DashLine, Qt::FlatCap));
  offset_ = {};
  Runs(sheet);
  for (const Point& copy : sheet.copies) {
    offset_ = copy;
    Runs(sheet);
  }
  offset_ = {};
  painter_.restore();
}

void CoverPainter::Outlines(const Sheet& sheet) {
  painter_.setPen(QPen(kOutlineColour, kOutlinePen * px_per_mm_));
  painter_.setBrush(Qt::NoBrush);
  for (const Ring& ring : sheet.labels)
    for (const double radius : {ring.outer, ring.inner})
      painter_.drawEllipse(At(ring.centre), radius * px_per_mm_, radius * px_per_mm_);
}

void CoverPainter::Runs(const Sheet& sheet) {
  painter_.setPen(Qt::black);
  for (const PlacedRun& run : sheet.runs)
    if (!run.text.empty()) Text(run);
  Flush();
}

QPointF CoverPainter::At(const Point& point) const {
  return {(point.x + offset_.x) * px_per_mm_, (point.y + offset_.y) * px_per_mm_};
}

// On the grid every step from glyph to glyph is a whole number of 1/1200
// inch, which the PDF writes in a few digits instead of nine.
double CoverPainter::Snap(double pixels) const { return std::round(pixels / grid_) * grid_; }

void CoverPainter::Lines(const std::vector<Segment>& segments, const QPen& pen) {
  painter_.setPen(pen);
  for (const Segment& segment : segments) painter_.drawLine(At(segment.from), At(segment.to));
}

template <typename Draw>
void CoverPainter::InFrame(const PlacedRun& run, Draw&& draw) {
  if (run.rotation == 0) {
    draw(At(run.origin) + QPointF(0, Baseline(run)));
    return;
  }
  painter_.save();
  painter_.translate(At(run.origin));
  painter_.rotate(run.rotation);
  draw(QPointF(0, Baseline(run)));
  painter_.restore();
}

// Each line's glyphs come from the cached characters and are placed at the
// advances the layout measured, so no line is shaped again to be drawn; lines
// in the same face go out together as one glyph run. A line with a character
// the face lacks takes Qt's shaping and font fallback instead.
void CoverPainter::Text(const PlacedRun& run) {
  line_glyphs_.clear();
  line_advances_.clear();
  if (!fonts_.Glyphs(run.text, run.size_pt, run.bold, line_glyphs_, line_advances_)) {
    Flush();
    Shaped(run);
    return;
  }
  const QRawFont& font = fonts_.Raw(run.size_pt, run.bold);
  if (pending_font_ != &font || run.rotation != 0) Flush();
  pending_font_ = &font;
  InFrame(run, [&](QPointF start) {
    Append(start);
    // A turned run cannot share the glyph run of lines set straight.
    if (run.rotation != 0) Flush();
  });
}

// The text sits in the middle of its box's height.
double CoverPainter::Baseline(const PlacedRun& run) {
  const QFontMetricsF& metrics = fonts_.Metrics(run.size_pt, run.bold);
  const double box_height = run.box_height * px_per_mm_;
  return (box_height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
}

void CoverPainter::Append(QPointF start) {
  const double y = Snap(start.y());
  double x = start.x();
  for (std::size_t i = 0; i < line_glyphs_.size(); ++i) {
    pending_glyphs_.push_back(line_glyphs_[i]);
    pending_positions_.push_back({Snap(x), y});
    x += line_advances_[i];
  }
}

void CoverPainter::Flush() {
  if (!pending_glyphs_.isEmpty()) {
    {
      QGlyphRun glyphs;
      glyphs.setRawFont(*pending_font_);
      glyphs.setGlyphIndexes(pending_glyphs_);
      glyphs.setPositions(pending_positions_);
      painter_.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    // Released by the run, the lists keep their room for the next one.
    pending_glyphs_.clear();
    pending_positions_.clear();
  }
  pending_font_ = nullptr;
}

void CoverPainter::Shaped(const PlacedRun& run) {
  const QFont& font = fonts_.Font(run.size_pt, run.bold);
  if (&font != current_font_) {
    painter_.setFont(font);
    current_font_ = &font;
  }
  InFrame(run, [&](QPointF start) {
    for (const std::string_view piece : CoverFonts::ReplacementsApart(run.text)) {
      painter_.drawText(start, QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
      start.rx() += fonts_.Measure(piece, run.size_pt, run.bold) * px_per_mm_;
    }
  });
}

}  // namespace tamberlo::cover
