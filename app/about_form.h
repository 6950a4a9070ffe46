// TForm1: the About window. A fixed-size top-level window with the About
// picture and four lines of text, and no logic of its own. It is created
// hidden at start-up, shown without being modal, and closing it only hides
// it, so it keeps its place and its decoded picture until the program ends.
#pragma once

#include <QByteArray>
#include <QWidget>

class QPlainTextEdit;

namespace tamberlo {

class TJpegImage;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  /// The window with the embedded About picture.
  explicit TForm1(QWidget* parent = nullptr);
  /// The same window over another JPEG stream (tests: a damaged copy).
  explicit TForm1(QByteArray picture, QWidget* parent = nullptr);

  /// The embedded About picture: a 480 x 480 baseline JPEG stream.
  static QByteArray EmbeddedPicture();

  // Components, named as in the window definition.
  TJpegImage* Image1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

 private:
  void createImage(QByteArray picture);
  void createMemo();
};

}  // namespace tamberlo
