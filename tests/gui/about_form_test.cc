// The About window: its definition, the picture read at creation and decoded
// on the first paint only, damaged picture streams, the memo's text, and the
// window beside the main window: shown without being modal, one window
// however often it is asked for, hidden on close, back where it was left,
// and no reason for the program to go on once the main window has closed.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include "app/about_form.h"
#include "app/jpeg_image.h"
#include "app/start_up.h"
#include "gui_test_main.h"
#include "jpeg_test_support.h"
#include "platform/gui/controls.h"
#include "platform/gui/window_font.h"
#include "ui/main_form.h"

namespace tamberlo {

namespace {

constexpr QRect kPictureInClient(8, 8, 480, 480);

QPoint DesignedPosition() {
  return QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(198, 113);
}

void ShowAndWait(QWidget* window) {
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window));
}

/// The two windows as start-up makes them, the main window shown; the About
/// window is reached through the main window's menu. cleanup() ends them.
void StartUp() {
  CreateWindows();
  ShowAndWait(MainForm);
}

/// The client area as the window paints it.
QImage Painted(TForm1& form) { return form.grab().toImage(); }

QColor Background(const TForm1& form) { return form.palette().color(form.backgroundRole()); }

/// Damaged copies of a good stream, each with the damage libjpeg meets.
QByteArray Cut(const QByteArray& stream, qsizetype size) { return stream.left(size); }

QByteArray Overwritten(QByteArray stream, qsizetype at, const QByteArray& bytes) {
  return stream.replace(at, bytes.size(), bytes);
}

QByteArray Garbage(qsizetype size) {
  QByteArray bytes(size, '\0');
  quint32 state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

}  // namespace

class AboutFormTest : public QObject {
  Q_OBJECT

 private:
  const QByteArray stream_ = TForm1::EmbeddedPicture();
  const QImage good_ = DecodeJpegToRgb(stream_).image;

 private slots:
  void windowDefinition() {
    TForm1 form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("О Tamberlo..."));
    QCOMPARE(form.size(), QSize(703, 496));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window) && flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.windowModality(), Qt::NonModal);
    QCOMPARE(form.font().family(), WindowFont().family());
    QCOMPARE(form.font().pointSize(), 8);

    QCOMPARE(form.Image1->geometry(), QRect(8, 8, 481, 481));
    QCOMPARE(form.Memo1->geometry(), QRect(496, 8, 201, 257));

    // A screen reader lists it among the windows by its title, and names the picture.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("О Tamberlo..."));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Image1)->text(QAccessible::Name),
             QStringLiteral("Фотография астронавта"));
    QVERIFY(!form.Memo1->isEnabled());
    QVERIFY(form.Memo1->isReadOnly());
    QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QStringList lines = form.Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Это тебе, чувак, не фигня какая-то, "));
    QCOMPARE(lines[1], QStringLiteral("а супермегапрога"));
    QVERIFY(!lines[2].trimmed().isEmpty() && !lines[3].trimmed().isEmpty());
  }

  void pictureHeaderAtCreationPixelsOnFirstPaintOnly() {
    TForm1 form(stream_);
    const JpegHeader& header = form.Image1->Header();
    QCOMPARE(QSize(header.width, header.height), QSize(480, 480));
    QCOMPARE(header.color_space, JpegColorSpace::YCbCr);
    QCoreApplication::processEvents();
    QCOMPARE(form.Image1->DecodeCount(), 0);

    ShowAndWait(&form);
    QTRY_COMPARE(form.Image1->DecodeCount(), 1);
    const QImage painted = Painted(form);
    form.Image1->repaint();
    form.hide();
    ShowAndWait(&form);
    Painted(form);
    QCOMPARE(form.Image1->DecodeCount(), 1);

    // Natural size from the control's top-left corner; the one-pixel strip
    // right of and below the picture shows the window.
    QCOMPARE(MaxChannelDifference(painted, kPictureInClient.topLeft(), good_, good_.rect()), 0);
    QVERIFY(AllPixelsAre(painted, QRect(488, 8, 1, 481), Background(form)));
    QVERIFY(AllPixelsAre(painted, QRect(8, 488, 481, 1), Background(form)));
  }

  void damagedStreamPaintsWhatWasDecoded_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("header_readable");
    QTest::addColumn<bool>("picture_drawn");

    const JpegLayout layout = ParseLayout(stream_);
    QVERIFY(layout.well_formed);
    const qsizetype sof = layout.OffsetOf(0xC0);
    const qsizetype dht = layout.OffsetOf(0xC4);
    const qsizetype middle_of_scan = layout.entropy_offset + layout.entropy_data.size() / 2;

    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("cut inside the header") << Cut(stream_, sof) << false << false;
    QTest::newRow("Huffman table counts more codes than it holds")
        << Overwritten(stream_, dht + 5, QByteArray(16, '\xFF')) << false << false;
    QTest::newRow("zero height") << Overwritten(stream_, sof + 5, QByteArray(2, '\0')) << false
                                 << false;
    // 65000 x 65000 would take gigabytes and minutes; it is refused.
    QTest::newRow("frame far too large")
        << Overwritten(stream_, sof + 5, QByteArray("\xFD\xE8\xFD\xE8", 4)) << true
        << false;
    QTest::newRow("cut halfway through the scan") << Cut(stream_, middle_of_scan) << true
                                                  << true;
    QTest::newRow("garbage halfway through the scan")
        << Overwritten(stream_, middle_of_scan, Garbage(2000)) << true << true;
    QTest::newRow("no end marker") << stream_.chopped(2) << true << true;
  }

  void damagedStreamPaintsWhatWasDecoded() {
    QFETCH(QByteArray, stream);
    QFETCH(bool, header_readable);
    QFETCH(bool, picture_drawn);

    TForm1 form(stream);
    QCOMPARE(form.Image1->Header().IsValid(), header_readable);
    QCOMPARE(form.Image1->DecodeCount(), 0);
    ShowAndWait(&form);
    Painted(form);
    const QImage painted = Painted(form);
    QCOMPARE(form.Image1->DecodeCount(), 1);

    const JpegDecode& decoded = *form.Image1->Decoded();
    QVERIFY2(!decoded.error.isEmpty() || decoded.warnings > 0, "damage went unnoticed");
    if (!picture_drawn) {
      QVERIFY(decoded.image.isNull());
      QVERIFY(!decoded.error.isEmpty());
      QVERIFY(AllPixelsAre(painted, QRect(8, 8, 481, 481), Background(form)));
    } else {
      QCOMPARE(decoded.image.size(), QSize(480, 480));
      const QRect top_rows(0, 0, 480, 64);
      QCOMPARE(MaxChannelDifference(painted, kPictureInClient.topLeft(), good_, top_rows), 0);
    }
  }

  void memoTextCannotBeSelectedAndWraps() {
    TForm1 form(stream_);
    ShowAndWait(&form);
    QPlainTextEdit* memo = form.Memo1;
    QWidget* text_area = memo->viewport();
    QTest::mouseDClick(text_area, Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mousePress(text_area, Qt::LeftButton, {}, QPoint(2, 4));
    QTest::mouseMove(text_area, QPoint(150, 40));
    QTest::mouseRelease(text_area, Qt::LeftButton, {}, QPoint(150, 40));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!memo->hasFocus());
    QVERIFY(!memo->textCursor().hasSelection());

    // A line wider than the memo (the first one twice over: how wide the
    // first one is alone depends on the font) takes more than one row, and
    // no row is wider than the memo.
    memo->appendPlainText(memo->document()->firstBlock().text().repeated(2));
    const QTextBlock wide = memo->document()->lastBlock();
    QVERIFY(memo->fontMetrics().horizontalAdvance(wide.text()) > text_area->width());
    QTRY_COMPARE_GT(wide.layout()->lineCount(), 1);
    for (int i = 0; i < wide.layout()->lineCount(); ++i)
      QCOMPARE_LE(wide.layout()->lineAt(i).naturalTextWidth(), text_area->width());
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
  }

  void cleanup() {
    if (MainForm) DestroyWindows();
  }

  void aboutCommandShowsOneWindowBesideTheMainWindow() {
    StartUp();
    QVERIFY(!Form1->isVisible());
    MainForm->AboutTamberlo1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->pos(), DesignedPosition());
    QVERIFY(!QApplication::activeModalWidget());

    // The main window still takes the user's input beside it.
    const bool was_checked = MainForm->CheckBox9->Checked();
    QTest::mouseClick(MainForm->CheckBox9, Qt::LeftButton);
    QCOMPARE(MainForm->CheckBox9->Checked(), !was_checked);

    // Asking again brings the one window forward.
    MainForm->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), MainForm);
    QWidget* const first = Form1;
    MainForm->AboutTamberlo1->trigger();
    QCOMPARE(Form1, first);
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
    int about_windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      about_windows += qobject_cast<TForm1*>(window) != nullptr;
    QCOMPARE(about_windows, 1);
  }

  void closingHidesAndShowingAgainKeepsThePlace() {
    StartUp();
    MainForm->AboutTamberlo1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    auto* about = qobject_cast<TForm1*>(Form1);
    QVERIFY(about);
    QTRY_COMPARE(about->Image1->DecodeCount(), 1);
    const QPoint moved_to = DesignedPosition() + QPoint(150, 90);
    Form1->move(moved_to);

    QPointer<QWidget> alive(Form1);
    QVERIFY(Form1->windowHandle()->close());  // the title bar's close button
    QCoreApplication::processEvents();
    QVERIFY(alive);
    QVERIFY(!Form1->isVisible());
    QVERIFY(MainForm->isVisible());

    MainForm->AboutTamberlo1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->pos(), moved_to);
    QCOMPARE(about->Image1->DecodeCount(), 1);
  }

  // Last: it runs the application's event loop, which a window that kept
  // the program alive would never leave (the watchdog ends it then).
  void anOpenAboutWindowDoesNotKeepTheProgramRunning() {
    QWidget main_window;
    TForm1 about(stream_);
    ShowAndWait(&main_window);
    ShowAndWait(&about);
    QTimer::singleShot(0, &main_window, &QWidget::close);
    bool watchdog_fired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&watchdog_fired] {
      watchdog_fired = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(20000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!watchdog_fired);
  }
};

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::AboutFormTest)
#include "about_form_test.moc"
