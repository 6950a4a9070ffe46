// The embedded About picture: the stream's own properties read from its
// markers, its header, and libjpeg's decode checked against Qt's JPEG reader.
#include <QBuffer>
#include <QImageReader>
#include <QTest>

#include "app/about_form.h"
#include "app/jpeg_picture.h"
#include "gui_test_main.h"
#include "jpeg_test_support.h"

namespace tamberlo {

namespace {

int CountRestartMarkers(const QByteArray& entropy) {
  int count = 0;
  for (qsizetype i = 0; i + 1 < entropy.size(); ++i) {
    const quint8 next = static_cast<quint8>(entropy[i + 1]);
    if (static_cast<quint8>(entropy[i]) == 0xFF && next >= 0xD0 && next <= 0xD7) ++count;
  }
  return count;
}

}  // namespace

class JpegPictureTest : public QObject {
  Q_OBJECT

 private:
  const QByteArray stream_ = TForm1::EmbeddedPicture();

 private slots:
  void streamIsBaselineJfif102WithRestartInterval60() {
    const JpegLayout layout = ParseLayout(stream_);
    QVERIFY(layout.well_formed);

    QCOMPARE(layout.markers.first(), quint8(0xE0));
    const QByteArray app0 = layout.payloads[0xE0].first();
    QVERIFY(app0.startsWith(QByteArray("JFIF\0", 5)));
    QCOMPARE(app0.mid(5, 2), QByteArray("\x01\x02", 2));

    // Exactly one frame header, and it is SOF0: baseline sequential Huffman.
    for (quint8 marker : layout.markers) {
      const bool other_frame = marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
      QVERIFY2(!other_frame, qPrintable(QString::number(marker, 16)));
    }
    QCOMPARE(layout.payloads[0xC0].size(), 1);
    const QByteArray sof = layout.payloads[0xC0].first();
    QCOMPARE(sof.size(), 6 + 3 * 3);
    QCOMPARE(static_cast<quint8>(sof[0]), quint8(8));  // sample precision
    QCOMPARE(Be16(sof, 1), 480);                       // height
    QCOMPARE(Be16(sof, 3), 480);                       // width
    QCOMPARE(static_cast<quint8>(sof[5]), quint8(3));
    for (int c = 0; c < 3; ++c) {
      QCOMPARE(static_cast<quint8>(sof[6 + 3 * c]), quint8(c + 1));  // JFIF's Y, Cb, Cr
      QCOMPARE(static_cast<quint8>(sof[7 + 3 * c]), quint8(0x11));   // 1 x 1 sampling
    }

    QCOMPARE(layout.payloads[0xDD].size(), 1);
    QCOMPARE(Be16(layout.payloads[0xDD].first(), 0), 60);
    QCOMPARE(static_cast<quint8>(layout.payloads[0xDA].first()[0]), quint8(3));
    // 60 x 60 MCUs of 8 x 8 pixels, a restart marker after every 60 but the last.
    QCOMPARE(CountRestartMarkers(layout.entropy_data), 3600 / 60 - 1);
  }

  void headerGivesSizeAndColourSpace() {
    const JpegHeader header = ReadJpegHeader(stream_);
    QVERIFY2(header.IsValid(), qPrintable(header.error));
    QCOMPARE(header.width, 480);
    QCOMPARE(header.height, 480);
    QCOMPARE(header.components, 3);
    QCOMPARE(header.color_space, JpegColorSpace::YCbCr);
  }

  void decodeMatchesAnIndependentReader() {
    const JpegDecode decoded = DecodeJpegToRgb(stream_);
    QVERIFY2(decoded.IsComplete(), qPrintable(decoded.error));
    QCOMPARE(decoded.image.format(), QImage::Format_RGB888);
    QCOMPARE(decoded.image.size(), QSize(480, 480));

    QBuffer buffer;
    buffer.setData(stream_);
    QImageReader reader(&buffer, "jpeg");
    reader.setQuality(100);  // Qt's most accurate inverse DCT
    const QImage independent = reader.read();
    QVERIFY2(!independent.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(independent.size(), QSize(480, 480));
    // Same picture, same orientation, same channel order: only the
    // rounding of the two decoders may differ.
    QCOMPARE_LE(MaxChannelDifference(decoded.image, {}, independent, independent.rect()), 4);

    // A colour photograph, not a grey one.
    int colourful = 0;
    for (int y = 0; y < 480; y += 4)
      for (int x = 0; x < 480; x += 4) {
        const QColor c = decoded.image.pixelColor(x, y);
        colourful += c.hsvSaturation() > 100 && c.value() > 60;
      }
    QCOMPARE_GE(colourful, 120 * 120 / 10);
  }
};

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::JpegPictureTest)
#include "jpeg_picture_test.moc"
