#include "app/jpeg_image.h"

#include <QPainter>
#include <utility>

namespace tamberlo {

TJpegImage::TJpegImage(QByteArray stream, QWidget* parent)
    : QWidget(parent), stream_(std::move(stream)), header_(ReadJpegHeader(stream_)) {}

void TJpegImage::paintEvent(QPaintEvent*) {
  if (!decoded_) {
    decoded_ = DecodeJpegToRgb(stream_);
    ++decode_count_;
  }
  if (decoded_->image.isNull()) return;
  // Not stretched, not centred: whatever the control has beyond the picture
  // shows the window behind it.
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), decoded_->image);
}

}  // namespace tamberlo
