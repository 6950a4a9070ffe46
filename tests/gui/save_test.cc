// Saving the listing to a file and copying it to the clipboard, driven
// through the window's buttons and menu items.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui_test_main.h"
#include "scan_job_wait.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/picker/file_kind_icons.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/save_dialog.h"
#include "platform/gui/spin_edit.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

// A scan's listing: upper-case folder headers, a Cyrillic name, an empty
// stripped name, separator lines (LF CR) in the middle and at the end.
const std::vector<std::string> kListing = {
    "DISC", "МУЗЫКА", "трек 01", "", "\n\r", "autorun", "\n\r",
};
const QByteArray kListingBytes =
    "DISC\r\n\xD0\x9C\xD0\xA3\xD0\x97\xD0\xAB\xD0\x9A\xD0\x90\r\n"
    "\xD1\x82\xD1\x80\xD0\xB5\xD0\xBA 01\r\n\r\n\n\r\r\nautorun\r\n\n\r\r\n";

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ClipboardBytes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->text().toUtf8() : QByteArray();
}

long OpenDescriptorCount() {
  namespace fs = std::filesystem;
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

/// What a dialog driven by the test saw when it opened.
struct SeenDialog {
  bool found = false;
  QString name_box;
  QString folder;
  QStringList filters;
  QString suffix;
  bool confirms_overwrite = false;
  bool widget_dialog = false;
  Qt::WindowModality modality = Qt::NonModal;
  bool kind_only_icons = false;
};

}  // namespace

class SaveTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void savedFileEqualsClipboard_data();
  void savedFileEqualsClipboard();
  void emptyListing();
  void realDialogAppendsTxtAndRemembersThePath();
  void dialogIconsNeverReadAFile();
  void saveErrorsShownByDefaultHandler_data();
  void saveErrorsShownByDefaultHandler();
  void copyMenuItemCopiesLikeTheButton();
  void overwriteAsksFirstAndNoReturnsToTheDialog();
  void aFailedSaveKeepsTheOldFile();
  void saveDuringScanWritesLinesPresentThen();

 private:
  void FillListing();
  void SaveTo(const QString& path);
  void Copy() { QTest::mouseClick(form_->BitBtn4, Qt::LeftButton); }
  /// Everything in the test's folder, hidden files included.
  QStringList Entries() const {
    return QDir(temp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  /// Answers the next real save dialog with a file name typed in its name
  /// box and Enter, or with Escape when the name is empty.
  std::shared_ptr<SeenDialog> AnswerDialog(const QString& typed);
  void PollForDialog(const QString& typed, std::shared_ptr<SeenDialog> seen, int attempts);

  /// A new window, shown; its save dialog answers with answer (empty: the
  /// real dialog), its folder picker counts its openings in picker_opened_.
  void MakeForm(SaveDialogAnswer answer);

  QTemporaryDir temp_;
  SaveDialogAnswer save_answer_;  ///< answers for the window's save dialog
  int picker_opened_ = 0;
  std::unique_ptr<TMainForm> form_;
  std::vector<ShownMessage> messages_;
  ScopedMessageObserver message_log_{[this](const ShownMessage& message) { messages_.push_back(message); }};
};

void SaveTest::initTestCase() {
  QVERIFY(temp_.isValid());
}

void SaveTest::init() {
  messages_.clear();
  save_answer_ = nullptr;
  picker_opened_ = 0;
  QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
  MakeForm([this](TSaveDialog& dialog) { return save_answer_(dialog); });
}

void SaveTest::MakeForm(SaveDialogAnswer answer) {
  form_.reset();
  form_ = std::make_unique<TMainForm>(MainFormSeams{
      .folder_answer = [this] {
        ++picker_opened_;
        return std::optional<QByteArray>();
      },
      .save_answer = std::move(answer),
  });
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void SaveTest::cleanup() { form_.reset(); }

void SaveTest::FillListing() {
  for (const std::string& line : kListing) form_->Memo1->Add(line);
}

// The dialog answers with path, as if the user had chosen it; the save runs
// from the picture button.
void SaveTest::SaveTo(const QString& path) {
  save_answer_ = [path](TSaveDialog& dialog) {
    dialog.FileName = path;
    return true;
  };
  QTest::mouseClick(form_->BitBtn3, Qt::LeftButton);
}

std::shared_ptr<SeenDialog> SaveTest::AnswerDialog(const QString& typed) {
  auto seen = std::make_shared<SeenDialog>();
  PollForDialog(typed, seen, 500);
  return seen;
}

void SaveTest::PollForDialog(const QString& typed, std::shared_ptr<SeenDialog> seen, int attempts) {
  QTimer::singleShot(10, this, [this, typed, seen, attempts] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (attempts > 0) PollForDialog(typed, seen, attempts - 1);
      return;
    }
    seen->found = true;
    auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    seen->name_box = name_box ? name_box->text() : QStringLiteral("<no name box>");
    seen->folder = dialog->directory().absolutePath();
    seen->filters = dialog->nameFilters();
    seen->suffix = dialog->defaultSuffix();
    seen->confirms_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    seen->widget_dialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
    seen->modality = dialog->windowModality();
    seen->kind_only_icons = dialog->iconProvider() == FileKindIconProvider();
    if (typed.isEmpty() || !name_box) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    name_box->clear();
    QTest::keyClicks(name_box, typed);
    QTest::keyClick(name_box, Qt::Key_Return);
  });
}

void SaveTest::savedFileEqualsClipboard_data() {
  QTest::addColumn<bool>("from_menu");
  QTest::newRow("picture button") << false;
  QTest::newRow("Сохранить дамп в файл...") << true;
}

// The file and the clipboard get the same bytes, every line followed by
// CR LF; an existing, longer file is replaced whole.
void SaveTest::savedFileEqualsClipboard() {
  QFETCH(bool, from_menu);
  const QString path = temp_.filePath(from_menu ? "menu.txt" : "button.txt");
  WriteBytes(path, QByteArray(4 * kListingBytes.size(), 'o'));
  FillListing();

  if (from_menu) {
    save_answer_ = [path](TSaveDialog& dialog) {
      dialog.FileName = path;
      return true;
    };
    form_->SaveDumpToFile1->trigger();
  } else {
    SaveTo(path);
  }
  Copy();

  QCOMPARE(ReadBytes(path), kListingBytes);
  QCOMPARE(ClipboardBytes(), kListingBytes);
  QCOMPARE(QByteArray::fromStdString(form_->Memo1->SelectedText()), kListingBytes);
  QCOMPARE(form_->Memo1->Count(), kListing.size());
  QVERIFY(messages_.empty());
}

// Saving an empty listing empties an existing file; copying it leaves the clipboard.
void SaveTest::emptyListing() {
  const QString path = temp_.filePath("empty.txt");
  WriteBytes(path, "old listing\r\n");

  SaveTo(path);
  Copy();

  QVERIFY(QFile::exists(path));
  QCOMPARE(QFile(path).size(), qint64{0});
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
  QVERIFY(messages_.empty());
}

// The real dialog, answered by typing: its settings as the window defines
// them, ".txt" added to a bare name, the path remembered, Cancel harmless.
void SaveTest::realDialogAppendsTxtAndRemembersThePath() {
  MakeForm({});
  const QString start = temp_.filePath("cwd");
  const QString desktop = start + "/%Desktop%";
  QVERIFY(QDir().mkpath(desktop));
  const QString previous_dir = QDir::currentPath();
  QVERIFY(QDir::setCurrent(start));
  FillListing();

  const std::shared_ptr<SeenDialog> first = AnswerDialog("listing");
  QTest::mouseClick(form_->BitBtn3, Qt::LeftButton);
  QVERIFY(first->found);

  // Back in a folder without "%Desktop%": the second dialog can only find
  // its folder through the path remembered from the first.
  QVERIFY(QDir::setCurrent(previous_dir));
  const std::shared_ptr<SeenDialog> second = AnswerDialog("");
  form_->SaveDumpToFile1->trigger();
  QVERIFY(second->found);

  const QString saved = QDir(desktop).absoluteFilePath("listing.txt");
  QCOMPARE(first->name_box, QStringLiteral("CD-R.txt"));
  QCOMPARE(QDir(first->folder).canonicalPath(), QDir(desktop).canonicalPath());
  QCOMPARE(first->filters, QStringList{"*.txt"});
  QCOMPARE(first->suffix, QStringLiteral("txt"));
  QVERIFY(first->confirms_overwrite);
  QVERIFY(first->widget_dialog);
  QCOMPARE(first->modality, Qt::ApplicationModal);
  QVERIFY(first->kind_only_icons);
  QCOMPARE(ReadBytes(saved), kListingBytes);
  QCOMPARE(QDir(desktop).entryList(QDir::Files), QStringList{"listing.txt"});

  QCOMPARE(second->name_box, QStringLiteral("listing.txt"));
  QCOMPARE(QDir(second->folder).canonicalPath(), QDir(desktop).canonicalPath());
  QCOMPARE(form_->SaveDialog1->FileName, saved);  // the cancel left it
  QCOMPARE(QDir(desktop).entryList(QDir::Files), QStringList{"listing.txt"});
  QVERIFY(messages_.empty());
}

// The dialog's icons and type names come from an entry's kind: telling a
// pipe with no writer apart by its content would wait for ever.
void SaveTest::dialogIconsNeverReadAFile() {
  const QString fifo = temp_.filePath("pipe");
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  const QString file = temp_.filePath("notes");
  WriteBytes(file, "plain text");
  QAbstractFileIconProvider* provider = FileKindIconProvider();
  auto answered = std::make_shared<std::promise<QStringList>>();
  std::future<QStringList> answer = answered->get_future();
  // Detached: were it to block, the test fails here instead of hanging.
  std::thread([provider, answered, fifo, file, folder = temp_.path()] {
    QStringList types;
    for (const QString& path : {fifo, file, folder}) {
      const QFileInfo info(path);
      if (provider->icon(info).isNull()) types << "no icon";
      types << provider->type(info);
    }
    answered->set_value(types);
  }).detach();
  QCOMPARE(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  QCOMPARE(answer.get(), QStringList({"Файл", "Файл", "Папка"}));
}

void SaveTest::saveErrorsShownByDefaultHandler_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("shown");
  // Each fails for root as well.
  QTest::newRow("under a regular file") << "plain.txt/out.txt" << "Invalid filename.";
  QTest::newRow("a folder") << "folder" << "File access denied.";
  QTest::newRow("missing folder") << "missing/out.txt" << "File not found.";
  QTest::newRow("full disk") << "/dev/full" << "Disk full.";
  // Refused at once (ENXIO): the window never waits for a reader.
  QTest::newRow("pipe without reader") << "pipe" << "I/O error 6.";
}

void SaveTest::saveErrorsShownByDefaultHandler() {
  QFETCH(QString, target);
  QFETCH(QString, shown);
  WriteBytes(temp_.filePath("plain.txt"), "plain");
  QDir(temp_.path()).mkpath("folder");
  QFile::remove(temp_.filePath("pipe"));
  QVERIFY(::mkfifo(QFile::encodeName(temp_.filePath("pipe")).constData(), 0600) == 0);
  const QString path = target.startsWith('/') ? target : temp_.filePath(target);
  FillListing();
  const long descriptors = OpenDescriptorCount();
  const QStringList entries = Entries();

  SaveTo(path);

  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].kind, ShownMessage::Kind::Error);
  QCOMPARE(messages_[0].title, Application()->Title());
  QCOMPARE(messages_[0].text, shown);
  QCOMPARE(QByteArray::fromStdString(form_->Memo1->Text()), kListingBytes);
  QCOMPARE(OpenDescriptorCount(), descriptors);  // closed on the failing path too
  QCOMPARE(ReadBytes(temp_.filePath("plain.txt")), QByteArray("plain"));
  QCOMPARE(Entries(), entries);  // no temporary file left

  // The window goes on working: the next save succeeds.
  messages_.clear();
  SaveTo(temp_.filePath("after-error.txt"));
  QCOMPARE(ReadBytes(temp_.filePath("after-error.txt")), kListingBytes);
  QVERIFY(messages_.empty());
}

// "Копировать дамп в буфер обмена" copies as the copy button does and opens no picker.
void SaveTest::copyMenuItemCopiesLikeTheButton() {
  FillListing();

  form_->N1->trigger();

  QCOMPARE(picker_opened_, 0);
  QCOMPARE(ClipboardBytes(), kListingBytes);
  QCOMPARE(QByteArray::fromStdString(form_->Memo1->SelectedText()), kListingBytes);
  QVERIFY(messages_.empty());
}

// Saving over an existing file asks first, in Russian. "Нет" keeps the file
// and leaves the dialog open; "Да" replaces it.
void SaveTest::overwriteAsksFirstAndNoReturnsToTheDialog() {
  MakeForm({});
  const QString path = temp_.filePath("existing.txt");
  WriteBytes(path, "old listing\r\n");
  form_->SaveDialog1->FileName = path;
  FillListing();

  struct Answer {
    QString question;
    QString button_text;
    bool dialog_open_after = false;
  };
  for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
    Answer answer;
    QPointer<QFileDialog> dialog;
    QTimer poll;
    int attempts = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
      if (++attempts > 1000) {
        // Ten seconds without the expected window: close whatever is open so
        // that the checks below fail instead of the test hanging.
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
        return;
      }
      if (!dialog) {
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // From a timer of its own: the question that Enter brings up runs an
        // event loop, in which this timer must go on polling.
        if (dialog)
          QTimer::singleShot(0, dialog, [&] {
            QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
          });
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->button(button)) return;
      poll.stop();
      answer.question = box->text();
      answer.button_text = box->button(button)->text().remove('&');
      QTest::mouseClick(box->button(button), Qt::LeftButton);
      // Once the question is gone: is the dialog still there to choose again?
      // (Dropped with this round's timer, when the dialog has closed anyway.)
      QTimer::singleShot(100, &poll, [&] {
        answer.dialog_open_after = dialog && dialog->isVisible();
        if (answer.dialog_open_after) dialog->reject();
      });
    });
    poll.start(10);
    QTest::mouseClick(form_->BitBtn3, Qt::LeftButton);
    poll.stop();

    QVERIFY2(answer.question.contains(QStringLiteral("существует")), qPrintable(answer.question));
    if (button == QMessageBox::No) {
      QCOMPARE(answer.button_text, QStringLiteral("Нет"));
      QVERIFY(answer.dialog_open_after);
      QCOMPARE(ReadBytes(path), QByteArray("old listing\r\n"));
    } else {
      QCOMPARE(answer.button_text, QStringLiteral("Да"));
      QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
      QCOMPARE(ReadBytes(path), kListingBytes);
    }
  }
  QVERIFY(messages_.empty());
}

// A disk that fills up mid-save (a file-size limit stands in for it): the
// error box, the old file as it was, nothing left beside it.
void SaveTest::aFailedSaveKeepsTheOldFile() {
  const QString path = temp_.filePath("kept.txt");
  const QByteArray old(200000, 'o');
  WriteBytes(path, old);
  for (int i = 0; i < 20000; ++i) form_->Memo1->Add("a line long enough to fill the disk");

  struct rlimit saved;
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto saved_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 100000;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  const QStringList entries = Entries();
  SaveTo(path);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);

  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].kind, ShownMessage::Kind::Error);
  QCOMPARE(messages_[0].text, QStringLiteral("Disk full."));
  QVERIFY(ReadBytes(path) == old);
  QCOMPARE(Entries(), entries);
}

// While the dialog is open the scan goes on adding lines; the save writes
// every line the listing holds once the dialog has closed.
void SaveTest::saveDuringScanWritesLinesPresentThen() {
  const QString tree = temp_.filePath("tree");
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j)
      QVERIFY(QDir().mkpath(QStringLiteral("%1/d%2/e%3").arg(tree).arg(i).arg(j)));
  form_->edtFolderName->setText(tree);
  form_->SpinEdit1->SetText(QStringLiteral("3"));
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(WaitForScanJob(*form_));

  const QString path = temp_.filePath("during-scan.txt");
  std::size_t lines_when_opened = 0;
  save_answer_ = [&](TSaveDialog& dialog) {
    lines_when_opened = form_->Memo1->Count();
    // The dialog's own event loop lets the window take in more lines.
    (void)QTest::qWaitFor(
        [&] { return form_->Memo1->Count() > lines_when_opened + 10 || !form_->Scanning(); }, 30000);
    dialog.FileName = path;
    return true;
  };
  QTest::mouseClick(form_->BitBtn3, Qt::LeftButton);
  const QByteArray listing_at_return = QByteArray::fromStdString(form_->Memo1->Text());

  QVERIFY(QTest::qWaitFor([this] { return !form_->Scanning(); }, 120000));
  QCOMPARE(ReadBytes(path), listing_at_return);
  QVERIFY(form_->Memo1->Count() > lines_when_opened);
  QVERIFY(messages_.empty());
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::SaveTest)
#include "save_test.moc"
