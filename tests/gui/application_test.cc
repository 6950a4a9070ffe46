// The application object: the default error handler, message boxes, the
// way errors leave event handlers, and the class library's texts in Russian.
#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "box_log.h"
#include "gui_test_main.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/save_dialog.h"

using tamberlo::Application;
using tamberlo::ShownMessage;

namespace {

// An object whose event handling fails the way an unguarded handler would.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw tamberlo::EInOutError(5, "Access denied");
    return QObject::event(event);
  }
};

// What the real message box looked like when it came up.
struct SeenBox {
  bool found = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool application_modal = false;
};

// A caption in Russian: Cyrillic letters and no Latin ones, the access-key
// mark and a shortcut after a tab aside ("&Отменить\tCtrl+Z").
bool IsRussian(QString caption) {
  caption = caption.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  bool cyrillic = false;
  for (QChar c : caption) {
    if (c.script() == QChar::Script_Latin) return false;
    cyrillic = cyrillic || c.script() == QChar::Script_Cyrillic;
  }
  return cyrillic;
}

template <class Dialog>
Dialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Waits, from the box's own event loop, for the next modal box, records it
// and presses its OK button.
void CloseNextBox(SeenBox* seen) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, seen, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box && ++*tries < 250) return;
    timer->deleteLater();
    if (!box) return;
    seen->found = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    seen->application_modal = box->windowModality() == Qt::ApplicationModal;
    box->button(QMessageBox::Ok)->click();
  });
  timer->start(20);
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { Application()->SetTitle("Tamberlo"); }

  // Whatever the locale, Qt's own texts come in Russian; the picker's
  // instruction stays as the program gives it.
  void classLibraryTextsAreRussian() {
    QStringList picker_buttons;
    QString instruction;
    QTimer::singleShot(0, [&] {
      auto* picker = OpenDialog<tamberlo::TFolderPickerDialog>();
      if (!picker) return;
      for (QAbstractButton* button : picker->findChild<QDialogButtonBox*>()->buttons())
        picker_buttons << button->text();
      instruction = picker->findChild<QLabel*>()->text();
      picker->reject();
    });
    QCOMPARE(tamberlo::BrowseForFolder("Browse For Folder"), std::optional<QByteArray>());
    // "OK" stays "OK" on the Russian platform, as Qt's translation keeps it.
    QCOMPARE(picker_buttons.size(), 2);
    QVERIFY(picker_buttons.removeOne("OK") || picker_buttons.removeOne("&OK"));
    QVERIFY2(IsRussian(picker_buttons[0]), qPrintable(picker_buttons[0]));
    QCOMPARE(instruction, QString("Browse For Folder"));

    QString accept;
    QTimer::singleShot(0, [&] {
      auto* dialog = OpenDialog<QFileDialog>();
      if (!dialog) return;
      accept = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text();
      dialog->reject();
    });
    tamberlo::TSaveDialog save(nullptr);
    QVERIFY(!save.Execute());
    QVERIFY2(IsRussian(accept), qPrintable(accept));

    tamberlo::TEdit edit("текст", nullptr);
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int captions = 0;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      ++captions;
      QVERIFY2(IsRussian(action->text()), qPrintable(action->text()));
    }
    QVERIFY(captions >= 6);  // undo, redo, cut, copy, paste, delete, select all
  }

  // Run under LC_ALL=C: the save dialog still words a file's size and date
  // as the Russian interface does.
  void fileDialogWordsSizesAndDatesInRussian() {
    QVERIFY(QLocale::system().language() != QLocale::Russian);
    QCOMPARE(QLocale().language(), QLocale::Russian);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("list.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(84, 'x'));
    file.close();

    QString size, date;
    QTimer::singleShot(0, [&] {
      auto* dialog = OpenDialog<QFileDialog>();
      if (!dialog) return;
      auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel());
      const auto cell = [&](int column) {
        const QModelIndex source = files->index(path);
        return dialog->proxyModel()->mapFromSource(source.siblingAtColumn(column)).data().toString();
      };
      // Empty cells, and so a failure below, if the row never comes.
      static_cast<void>(QTest::qWaitFor([&] { return files->index(path).isValid() && !cell(1).isEmpty(); }, 10000));
      size = cell(1);
      date = cell(3);
      dialog->reject();
    });
    tamberlo::TSaveDialog save(nullptr);
    save.InitialDir = folder.path();
    QVERIFY(!save.Execute());
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QCOMPARE(size, russian.formattedDataSize(84));
    QVERIFY2(!size.contains("byte"), qPrintable(size));
    QCOMPARE(date, russian.toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
  }

  void errorBoxTextAddsFullStopAfterLaterCharacters_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "abc" << "abc.";
    QTest::newRow("full stop") << "abc." << "abc.";
    QTest::newRow("! sorts before .") << "a!" << "a!";
    QTest::newRow("- sorts before .") << "a-" << "a-";
    QTest::newRow("/ sorts after .") << "a/" << "a/.";
    QTest::newRow("digit") << "I/O error 5" << "I/O error 5.";
    QTest::newRow("trailing space") << "abc " << "abc ";
    QTest::newRow("Cyrillic letter") << QString::fromUtf8("Ошибка") << QString::fromUtf8("Ошибка.");
    QTest::newRow("empty") << "" << "";
  }
  void errorBoxTextAddsFullStopAfterLaterCharacters() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(tamberlo::ErrorBoxText(message), shown);
  }

  void boxesCarryTheTitleAndTheirKind() {
    BoxLog log;
    Application()->ShowException(tamberlo::EInvalidOperation("Cannot focus a disabled or invisible window"));
    tamberlo::ShowMessage(QString::fromUtf8("Неверное значение параметра"));
    Application()->SetTitle("Other");
    tamberlo::ShowMessage("x");

    QCOMPARE(log.boxes.size(), 3u);
    QCOMPARE(log.boxes[0].kind, ShownMessage::Kind::Error);
    QCOMPARE(log.boxes[0].title, QString("Tamberlo"));
    QCOMPARE(log.boxes[0].text, QString("Cannot focus a disabled or invisible window."));
    QCOMPARE(log.boxes[1].kind, ShownMessage::Kind::Message);
    QCOMPARE(log.boxes[1].title, QString("Tamberlo"));
    // A user message is shown as given: the full-stop rule is the error handler's.
    QCOMPARE(log.boxes[1].text, QString::fromUtf8("Неверное значение параметра"));
    QCOMPARE(log.boxes[2].title, QString("Other"));
  }

  void realBoxesHaveTitleIconAndOneOkButton_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("default error handler") << true << "Disk full." << int(QMessageBox::Critical);
    QTest::newRow("ShowMessage") << false << QString::fromUtf8("Неверное значение параметра")
                                 << int(QMessageBox::NoIcon);
  }
  void realBoxesHaveTitleIconAndOneOkButton() {
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(int, icon);
    SeenBox seen;
    CloseNextBox(&seen);
    if (error)
      Application()->ShowException(tamberlo::Exception("Disk full"));
    else
      tamberlo::ShowMessage(text);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QString("Tamberlo"));
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(seen.application_modal);
  }

  void errorLeavingNestedHandlerReachesTheOutermostOnce() {
    BoxLog log;
    QStringList steps;
    tamberlo::RunHandler([&] {
      steps << "outer";
      tamberlo::RunHandler([&] {
        steps << "inner";
        throw tamberlo::EIntOverflow();
      });
      steps << "outer goes on";  // must not: the error passes outward
    });
    QCOMPARE(steps, QStringList({"outer", "inner"}));
    QCOMPARE(log.boxes.size(), 1u);
    QCOMPARE(log.boxes[0].text, QString("Integer overflow."));

    // The program goes on: the next handler is outermost again.
    tamberlo::RunHandler([&] { throw tamberlo::ERangeError(); });
    tamberlo::RunHandler([&] { steps << "later"; });
    QCOMPARE(log.boxes.size(), 2u);
    QCOMPARE(log.boxes[1].text, QString("Range check error."));
    QCOMPARE(steps.last(), QString("later"));
  }

  void errorHeldInsideQtIsTakenBackOrShownOnce() {
    BoxLog log;
    QStringList steps;
    auto failing = [] { throw tamberlo::Exception("inner failed"); };
    tamberlo::RunHandler([&] {
      tamberlo::RunHandlerInsideQt(failing);
      steps << "caller resumes";
      try {
        tamberlo::RethrowHeldError();
      } catch (const tamberlo::Exception& error) {
        steps << QString::fromStdString(error.Message());
      }
      tamberlo::RethrowHeldError();  // taken back once only
      tamberlo::RunHandlerInsideQt(failing);
      steps << "left held";
    });
    QCOMPARE(steps, QStringList({"caller resumes", "inner failed", "left held"}));
    // The one left held is shown when the outermost handler ends.
    QCOMPARE(log.boxes.size(), 1u);
    QCOMPARE(log.boxes[0].text, QString("inner failed."));
  }

  void outermostErrorWinsOverAHeldOne() {
    BoxLog log;
    tamberlo::RunHandler([] {
      tamberlo::RunHandlerInsideQt([] { throw tamberlo::Exception("inner failed"); });
      throw tamberlo::Exception("outer failed");
    });
    QCOMPARE(log.boxes.size(), 1u);
    QCOMPARE(log.boxes[0].text, QString("outer failed."));
    // The dropped one does not come back with the next action.
    tamberlo::RunHandler([] {});
    QCOMPARE(log.boxes.size(), 1u);
  }

  void errorEscapingAnEventIsShownAndTheLoopGoesOn() {
    BoxLog log;
    ThrowingObject object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(log.boxes.size(), 2u);
    QCOMPARE(log.boxes[0].kind, ShownMessage::Kind::Error);
    QCOMPARE(log.boxes[0].text, QString("Access denied."));
  }
};

TAMBERLO_GUI_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
