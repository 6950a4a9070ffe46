// The window font and the controls' classic metrics: on the real main window
// and About window, every caption drawn fits inside its control at 96 dpi.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/about_form.h"
#include "gui_test_main.h"
#include "platform/gui/window_font.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

// One caption that does not fit: the control, its text, the width the text
// takes and the width the control leaves it.
QString Misfit(const QWidget* control, const QString& text, int needed, int room) {
  return QStringLiteral("%1 \"%2\": needs %3 of %4")
      .arg(control->objectName(), text)
      .arg(needed)
      .arg(room);
}

// The room the style leaves a check box's or radio button's caption, and
// the room a push button leaves its own, both cut to the control.
QRect CaptionRoom(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  QStyle::SubElement part = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(button)) part = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(button)) part = QStyle::SE_RadioButtonContents;
  return button->style()->subElementRect(part, &option, button) & button->rect();
}

QRect TitleRoom(const QGroupBox* box) {
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box) &
         box->rect();
}

void Check(QStringList& misfits, const QWidget* control, const QString& text, int room) {
  const int needed = control->fontMetrics().horizontalAdvance(text);
  if (needed > room) misfits << Misfit(control, text, needed, room);
}

// Every caption of the window's check boxes, radio buttons, buttons,
// group-box titles, tabs and labels.
QStringList MisfitsOf(const QWidget& window) {
  QStringList misfits;
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->text().isEmpty()) Check(misfits, button, button->text(), CaptionRoom(button).width());
  }
  for (const QGroupBox* box : window.findChildren<QGroupBox*>())
    Check(misfits, box, box->title(), TitleRoom(box).width());
  for (const QTabBar* tabs : window.findChildren<QTabBar*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect tab = tabs->tabRect(i) & tabs->rect();
      // The tab's frame and the margins the style keeps beside its text.
      const int margins = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
      Check(misfits, tabs, tabs->tabText(i), tab.width() - margins);
    }
  }
  for (const QLabel* label : window.findChildren<QLabel*>())
    Check(misfits, label, label->text(), label->contentsRect().width());
  return misfits;
}

}  // namespace

class WindowFontTest : public QObject {
  Q_OBJECT

 private slots:
  void fontHasArialWidthsAtEightPoints() {
    const QFont font = WindowFont();
    QCOMPARE(font.pointSize(), 8);
    QWidget widget;
    widget.setFont(font);
    QCOMPARE(QFontInfo(widget.font()).pixelSize(), 11);
    // Liberation Sans stands in for Arial wherever fonts-liberation2 is installed.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
  }

  void everyCaptionOfTheMainWindowFits() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList misfits = MisfitsOf(form);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join("; ")));
  }

  // The About window's memo wraps its lines at word boundaries: every word
  // fits on a row, and every row fits the memo, which does not scroll.
  void everyWordOfTheAboutWindowFits() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList misfits = MisfitsOf(form);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join("; ")));
    const QPlainTextEdit* memo = form.Memo1;
    const int room = memo->viewport()->width() - 2 * static_cast<int>(memo->document()->documentMargin());
    QStringList words;
    int rows = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
      for (const QString& word : block.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        Check(words, memo, word, room);
      rows += block.layout()->lineCount();
    }
    QVERIFY2(words.isEmpty(), qPrintable(words.join("; ")));
    QVERIFY(rows * memo->fontMetrics().lineSpacing() <= memo->viewport()->height());
  }
};

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::WindowFontTest)
#include "window_font_test.moc"
