#include "cover/cover_painter.h"

#include <QPainter>
#include <QPen>

#include "cover/cover_fonts.h"

namespace tamberlo::cover {
namespace {

constexpr double kMarkPen = 0.25;  ///< mm
constexpr double kFoldPen = 0.2;   ///< mm

class SheetPainter {
 public:
  explicit SheetPainter(QPainter& painter)
      : painter_(painter), fonts_(painter.device()),
        px_per_mm_(painter.device()->logicalDpiX() / 25.4) {}

  void Paint(const Sheet& sheet) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    Lines(sheet.crop_marks, QPen(Qt::black, kMarkPen * px_per_mm_, Qt::SolidLine, Qt::FlatCap));
    Lines(sheet.fold_lines,
          QPen(Qt::darkGray, kFoldPen * px_per_mm_, Qt::DashLine, Qt::FlatCap));
    painter_.setPen(Qt::black);
    for (const PlacedRun& run : sheet.runs)
      if (!run.text.empty()) Text(run);
  }

 private:
  QPointF At(const Point& point) const { return {point.x * px_per_mm_, point.y * px_per_mm_}; }

  void Lines(const std::vector<Segment>& segments, const QPen& pen) {
    painter_.setPen(pen);
    for (const Segment& segment : segments) painter_.drawLine(At(segment.from), At(segment.to));
  }

  void Text(const PlacedRun& run) {
    const QFont& font = fonts_.Font(run.size_pt, run.bold);
    if (&font != current_font_) {
      painter_.setFont(font);
      current_font_ = &font;
    }
    const QFontMetricsF& metrics = fonts_.Metrics(run.size_pt, run.bold);
    const double box_height = run.box_height * px_per_mm_;
    const double baseline =
        (box_height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    const QString text = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
    if (run.rotation == 0) {
      painter_.drawText(At(run.origin) + QPointF(0, baseline), text);
      return;
    }
    painter_.save();
    painter_.translate(At(run.origin));
    painter_.rotate(run.rotation);
    painter_.drawText(QPointF(0, baseline), text);
    painter_.restore();
  }

  QPainter& painter_;
  CoverFonts fonts_;
  double px_per_mm_;
  const QFont* current_font_ = nullptr;
};

}  // namespace

void PaintSheet(QPainter& painter, const Sheet& sheet) { SheetPainter(painter).Paint(sheet); }

}  // namespace tamberlo::cover
