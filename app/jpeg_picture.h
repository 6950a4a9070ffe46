// Reading a JPEG stream with libjpeg: its header alone, or the whole picture
// decoded into 24-bit RGB. A damaged stream never ends or hangs the program:
// libjpeg's errors come back in the result, with whatever was decoded.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace tamberlo {

enum class JpegColorSpace { Unknown, Grayscale, RGB, YCbCr, CMYK, YCCK };

/// What the stream's header says. width is 0 when the header could not be read.
struct JpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;
  JpegColorSpace color_space = JpegColorSpace::Unknown;
  QString error;  ///< libjpeg's message when the header could not be read

  bool IsValid() const { return width > 0 && height > 0; }
};

struct JpegDecode {
  /// Format_RGB888. Null when not a row could be decoded; only the rows
  /// decoded before an error when decoding stopped part way.
  QImage image;
  /// Data faults libjpeg recovered from (corrupt entropy data, a stream that
  /// ends early): the picture is full size, the damaged part filled in.
  int warnings = 0;
  QString error;  ///< libjpeg's message when decoding stopped early

  bool IsComplete() const { return !image.isNull() && error.isEmpty() && warnings == 0; }
};

/// Reads the header only (size, components, colour space); decodes no pixel.
JpegHeader ReadJpegHeader(QByteArrayView stream);

/// Decodes the whole stream at full scale: create, read header, start,
/// read scanlines, finish, destroy.
JpegDecode DecodeJpegToRgb(QByteArrayView stream);

}  // namespace tamberlo
