// TJpegImage: a picture control that shows one JPEG stream at its natural
// size from its top-left corner. Only the header is read when the control is
// made; the pixels are decoded on the first paint and kept for every later one.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <optional>

#include "app/jpeg_picture.h"

namespace tamberlo {

class TJpegImage : public QWidget {
  Q_OBJECT
 public:
  TJpegImage(QByteArray stream, QWidget* parent);

  const JpegHeader& Header() const { return header_; }
  /// The decoded picture; empty until the first paint.
  const std::optional<JpegDecode>& Decoded() const { return decoded_; }
  /// How often the stream was decoded: 0 before the first paint, then 1.
  int DecodeCount() const { return decode_count_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QByteArray stream_;
  JpegHeader header_;
  /// Set by the first paint, whatever the decode gave, so a damaged stream
  /// is not decoded again on every paint.
  std::optional<JpegDecode> decoded_;
  int decode_count_ = 0;
};

}  // namespace tamberlo
