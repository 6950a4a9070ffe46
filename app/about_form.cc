#include "app/about_form.h"

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringList>
#include <utility>

#include "app/app_resources.h"
#include "app/jpeg_image.h"
#include "platform/gui/window_accessible.h"
#include "platform/gui/window_font.h"

namespace tamberlo {
namespace {

constexpr QSize kClientSize(703, 496);
constexpr QPoint kDesignedPosition(198, 113);
constexpr QRect kImage1Rect(8, 8, 481, 481);
constexpr QRect kMemo1Rect(496, 8, 201, 257);

const QStringList& MemoLines() {
  static const QStringList lines{
      QStringLiteral("Это тебе, чувак, не фигня какая-то, "),
      QStringLiteral("а супермегапрога"),
      QStringLiteral("Tamberlo 1.0"),
      QStringLiteral("© команда Tamberlo"),
  };
  return lines;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm1(EmbeddedPicture(), parent) {}

TForm1::TForm1(QByteArray picture, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  ReadAsWindow("tamberlo::TForm1");
  setWindowTitle(QStringLiteral("О Tamberlo..."));
  setFixedSize(kClientSize);
  // Closing hides the window and leaves it alive; an open About window must
  // not keep the program running once the main window has closed.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAttribute(Qt::WA_QuitOnClose, false);
  setBackgroundRole(QPalette::Button);
  setFont(WindowFont());

  createImage(std::move(picture));
  createMemo();

  // The designed place, for the first showing only: a window that was moved
  // and closed comes back where the user left it.
  const QScreen* screen = QGuiApplication::primaryScreen();
  move((screen ? screen->geometry().topLeft() : QPoint()) + kDesignedPosition);
}

QByteArray TForm1::EmbeddedPicture() {
  InitAppResources();
  QFile file(QStringLiteral(":/app/about.jpg"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void TForm1::createImage(QByteArray picture) {
  Image1 = new TJpegImage(std::move(picture), this);
  Image1->setGeometry(kImage1Rect);
  Image1->setAccessibleName(QStringLiteral("Фотография астронавта"));
}

void TForm1::createMemo() {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(kMemo1Rect);
  Memo1->setPlainText(MemoLines().join(QLatin1Char('\n')));
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WordWrap);
  Memo1->setEnabled(false);
}

}  // namespace tamberlo
