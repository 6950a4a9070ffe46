// A drive's disc in the window: a block device in the folder field is read
// as the disc it holds, and one with no disc to read is told in Russian.
// Loop devices stand in for drives; they need root, and without them the
// test is skipped (failed where TAMBERLO_REQUIRE_UDISKS=1, as in CI).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "gui_test_main.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/pane/memo.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

// Returns the program's trimmed output, or an empty string if it could not start, ran over a
// minute or failed. A command that succeeds without printing gives an empty string too, so only
// the result of one that must print tells success.
QString Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// A read-only loop device over a file, detached when it goes.
class LoopDevice {
 public:
  // losetup picks a free device and prints its path, which becomes device_; an empty path means
  // that nothing was attached.
  explicit LoopDevice(const QString& backing) : device_(Run("losetup", {"-f", "--show", "-r", backing})) {}
  ~LoopDevice() {
    if (!device_.isEmpty()) Run("losetup", {"-d", device_});
  }
  const QString& Device() const { return device_; }

 private:
  QString device_;
};

}  // namespace

// Each test puts a file behind a loop device, enters the device in the folder field and scans it.
// The device is a local of the test, so it is detached when the test returns, before cleanup
// destroys the form.
class DriveWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void driveWithoutADiscToReadStartsNoScan_data();
  void driveWithoutADiscToReadStartsNoScan();
  void discInADriveIsListedUnderItsLabel();

 private:
  /// The loop device over backing, or the test's end (skipped or failed).
  bool Loop(std::unique_ptr<LoopDevice>& loop, const QString& backing) {
    loop = std::make_unique<LoopDevice>(backing);
    return !loop->Device().isEmpty();
  }
  // Only starts the scan; callers wait for Scanning() to turn false before they compare anything.
  void Start(const QString& device) {
    form_->edtFolderName->SetFolder(QFile::encodeName(device));
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  }

  QTemporaryDir temp_;
  std::unique_ptr<TMainForm> form_;
  std::vector<ShownMessage> messages_;
  // Declared last and so destroyed first, before the vector its callback fills.
  ScopedMessageObserver message_log_{[this](const ShownMessage& message) { messages_.push_back(message); }};
};

// A macro, because QSKIP and QFAIL return from the function they stand in; inside a helper they
// would end the helper and let the test run on without a device.
#define NEED_LOOP(loop, backing)                                                     \
  if (!Loop(loop, backing)) {                                                        \
    if (qgetenv("TAMBERLO_REQUIRE_UDISKS") == "1") QFAIL("losetup gives no device"); \
    QSKIP("no loop devices here (they need root)");                                  \
  }

void DriveWindowTest::init() {
  QVERIFY(temp_.isValid());
  messages_.clear();
  form_ = std::make_unique<TMainForm>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void DriveWindowTest::cleanup() { form_.reset(); }

void DriveWindowTest::driveWithoutADiscToReadStartsNoScan_data() {
  QTest::addColumn<int>("bytes");
  QTest::addColumn<QString>("reason");
  // An empty backing file gives a device of size zero, which stands for a drive with no disc in
  // it.
  QTest::newRow("no disc") << 0 << QStringLiteral("в дисководе нет диска");
  // One mebibyte of zeros reaches well past byte 32768, where ISO 9660 descriptors begin, so the
  // device can be read there but holds no file system.
  QTest::newRow("no file system") << (1 << 20)
                                  << QStringLiteral("на нём нет файловой системы ISO 9660 или UDF");
}

void DriveWindowTest::driveWithoutADiscToReadStartsNoScan() {
  QFETCH(int, bytes);
  QFETCH(QString, reason);
  const QString backing = temp_.path() + "/backing";
  QFile file(backing);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(bytes, '\0'));
  // Closing writes out the buffered bytes, so the loop device sees the file at its full size.
  file.close();
  std::unique_ptr<LoopDevice> loop;
  NEED_LOOP(loop, backing);
  // A marker that must survive the refusal as the pane's first line.
  form_->Memo1->Add("earlier line");
  Start(loop->Device());
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning(); }, 60000));
  QCOMPARE(messages_.size(), std::size_t{1});
  QVERIFY(messages_.front().kind == ShownMessage::Kind::Error);
  QCOMPARE(messages_.front().text, QStringLiteral("Не удалось прочитать диск: ") + reason + '.');
  QCOMPARE(form_->Memo1->Line(0), std::string("earlier line"));
}

void DriveWindowTest::discInADriveIsListedUnderItsLabel() {
  QVERIFY(QDir().mkpath(temp_.path() + "/SHELF/Music"));
  QFile song(temp_.path() + "/SHELF/Music/song.mp3");
  QVERIFY(song.open(QIODevice::WriteOnly));
  song.close();
  const QString image = temp_.path() + "/shelf.iso";
  // The contents of the SHELF folder become the image's root, so the name SHELF in the listing can
  // come only from the volume label. A missing genisoimage gives a negative result and fails the
  // comparison.
  QCOMPARE(QProcess::execute("genisoimage", {"-quiet", "-R", "-J", "-V", "SHELF", "-o", image,
                                             temp_.path() + "/SHELF"}),
           0);
  std::unique_ptr<LoopDevice> loop;
  NEED_LOOP(loop, image);
  Start(loop->Device());
  // Also waits for lines in the pane, since Line(0) and Line(1) are read next.
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning() && form_->Memo1->Count() > 0; }, 60000));
  QVERIFY(messages_.empty());
  QCOMPARE(form_->Memo1->Line(0), std::string("SHELF"));
  QCOMPARE(form_->Memo1->Line(1), std::string("MUSIC"));
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::DriveWindowTest)
#include "drive_window_test.moc"
