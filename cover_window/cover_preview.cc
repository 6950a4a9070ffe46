/*
 * Shows one sheet of a layout, centred and scaled to fit, and describes it to screen readers.
 * Changing the layout or the sheet updates the description and asks for a repaint; painting
 * redraws the cached image only when layout, sheet or pixel size differ from those it was made
 * for.
 */
#include "cover_window/cover_preview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "cover/cover_painter.h"

namespace tamberlo {
namespace {

// Qt passes the class name with its namespace, so the key must match it in full. Null leaves the
// object to other factories.
QAccessibleInterface* PreviewAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String("tamberlo::TCoverPreview") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

constexpr int kMargin = 8;  ///< grey round the paper, in pixels

}  // namespace

TCoverPreview::TCoverPreview(QWidget* parent) : QWidget(parent) {
  // A static local, so that the factory is installed once however many previews are made.
  static const bool installed = (QAccessible::installFactory(PreviewAccessible), true);
  (void)installed;
  setMinimumSize(240, 240);
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Describe();
}

void TCoverPreview::SetLayout(std::shared_ptr<const cover::CoverLayout> layout) {
  layout_ = std::move(layout);
  if (sheet_ >= SheetCount()) sheet_ = 0;
  // The cache compares layouts by address, and a new layout may lie where a freed one was;
  // clearing the pointer forces a redraw.
  image_layout_ = nullptr;
  Describe();
  update();
}

int TCoverPreview::SheetCount() const {
  return layout_ ? static_cast<int>(layout_->sheets.size()) : 0;
}

void TCoverPreview::SetSheet(int sheet) {
  if (sheet < 0 || sheet >= SheetCount() || sheet == sheet_) return;
  sheet_ = sheet;
  Describe();
  update();
}

QString TCoverPreview::SheetText() const {
  return QStringLiteral("Лист %1 из %2").arg(SheetCount() ? sheet_ + 1 : 0).arg(SheetCount());
}

void TCoverPreview::Describe() { setAccessibleDescription(SheetText()); }

QRect TCoverPreview::PaperRect() const {
  if (!layout_ || layout_->paper.width <= 0 || layout_->paper.height <= 0) return QRect();
  const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  // The tighter side decides. A 240 by 240 widget leaves 224 by 224; for paper of 210 by 297 the
  // scale is min(1.067, 0.754), giving about 158 by 224 pixels.
  const double scale =
      std::min(room.width() / layout_->paper.width, room.height() / layout_->paper.height);
  QSizeF size(layout_->paper.width * scale, layout_->paper.height * scale);
  QRectF paper(QPointF(), size);
  paper.moveCenter(room.center());
  return paper.toRect();
}

void TCoverPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  const QRect paper = PaperRect();
  if (paper.isEmpty() || SheetCount() == 0) return;
  const qreal ratio = devicePixelRatioF();
  // Device pixels, to stay sharp on dense screens: 158 by 224 at ratio 2 makes an image of 316 by
  // 448.
  const QSize pixels = paper.size() * ratio;
  if (image_layout_ != layout_.get() || image_sheet_ != sheet_ || image_.size() != pixels) {
    // The image's resolution is what the painter scales millimetres by:
    // the paper's width in millimetres spans the image's width in pixels.
    const double px_per_mm = pixels.width() / layout_->paper.width;
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDotsPerMeterX(qRound(px_per_mm * 1000));
    image_.setDotsPerMeterY(qRound(px_per_mm * 1000));
    image_.fill(Qt::white);
    QPainter sheet_painter(&image_);
    cover::CoverPainter sheets(sheet_painter);
    sheets.Paint(layout_->sheets[static_cast<std::size_t>(sheet_)]);
    image_layout_ = layout_.get();
    image_sheet_ = sheet_;
    // Set after the drawing, which works in raw pixels; from here on the image takes up its
    // logical size on the widget.
    image_.setDevicePixelRatio(ratio);
  }
  painter.drawImage(paper.topLeft(), image_);
  painter.setPen(palette().color(QPalette::Shadow));
  // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
  // shrinking.
  painter.drawRect(paper.adjusted(0, 0, -1, -1));
}

}  // namespace tamberlo
