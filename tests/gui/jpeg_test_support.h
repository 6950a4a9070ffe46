// For the About picture's tests: the marker segments of a JPEG stream, read
// without libjpeg, and decoded pictures compared pixel by pixel.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace tamberlo {

inline int Be16(const QByteArray& bytes, qsizetype at) {
  return (static_cast<quint8>(bytes[at]) << 8) | static_cast<quint8>(bytes[at + 1]);
}

/// The marker segments before the scan data, and what follows them.
struct JpegLayout {
  QList<quint8> markers;                     ///< in stream order
  QList<qsizetype> offsets;                  ///< where each marker's 0xFF stands
  QMap<quint8, QList<QByteArray>> payloads;  ///< by marker, without the length field
  qsizetype entropy_offset = 0;              ///< where the scan data begins
  QByteArray entropy_data;                   ///< the scan data, up to the last two bytes
  bool well_formed = false;                  ///< SOI, segments, SOS, scan data, EOI

  qsizetype OffsetOf(quint8 marker) const {
    const qsizetype i = markers.indexOf(marker);
    return i < 0 ? -1 : offsets[i];
  }
};

inline JpegLayout ParseLayout(const QByteArray& stream) {
  JpegLayout layout;
  if (!stream.startsWith("\xFF\xD8")) return layout;
  qsizetype at = 2;
  while (at + 4 <= stream.size() && static_cast<quint8>(stream[at]) == 0xFF) {
    const quint8 marker = static_cast<quint8>(stream[at + 1]);
    const int length = Be16(stream, at + 2);
    if (length < 2 || at + 2 + length > stream.size()) return layout;
    layout.markers.append(marker);
    layout.offsets.append(at);
    layout.payloads[marker].append(stream.mid(at + 4, length - 2));
    at += 2 + length;
    if (marker == 0xDA) {
      layout.entropy_offset = at;
      layout.entropy_data = stream.mid(at, stream.size() - 2 - at);
      layout.well_formed = stream.endsWith("\xFF\xD9");
      return layout;
    }
  }
  return layout;
}

/// Largest difference in any colour channel between `a`, read from the
/// point `a_origin` on, and `b` over `rect` (in `b`'s coordinates).
inline int MaxChannelDifference(const QImage& a, QPoint a_origin, const QImage& b, QRect rect) {
  int worst = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = a.pixel(a_origin + QPoint(x, y));
      const QRgb q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return worst;
}

/// Whether every pixel of `rect` in `image` has the colour `color`.
inline bool AllPixelsAre(const QImage& image, QRect rect, QColor color) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixel(x, y) != color.rgb()) return false;
  return true;
}

}  // namespace tamberlo
