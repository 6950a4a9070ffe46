// A disc image in the window: the picker offers it beside the folders, and
// the start button lists it as the mounted disc would be listed.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <string>
#include <vector>

#include "cover_window/cover_form.h"
#include "folder_item.h"
#include "gui_test_main.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/picker/folder_picker.h"
#include "platform/gui/picker/folder_tree_model.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "test_trees.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

using Lines = QStringList;

Lines ToLines(const sample_disc::Lines& lines) {
  Lines result;
  for (const std::string& line : lines) result.append(QString::fromStdString(line));
  return result;
}

// Copies the pane into a list, so a later scan on the same form cannot change what has been
// compared.
Lines PaneLines(const TMainForm& form) {
  Lines lines;
  for (std::size_t i = 0; i < form.Memo1->Count(); ++i)
    lines.push_back(QString::fromStdString(form.Memo1->Line(i)));
  return lines;
}

// The window makes the picker itself, so a test gets no pointer to it and looks among the
// application's top-level widgets. Only a visible dialog counts; nullptr means that none is open.
TFolderPickerDialog* OpenPicker() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* picker = qobject_cast<TFolderPickerDialog*>(widget); picker && picker->isVisible())
      return picker;
  return nullptr;
}

// QIcon has no equality operator, so icons are compared by the pixels they give at 16 by 16.
QImage IconImage(const QVariant& icon) { return icon.value<QIcon>().pixmap(16, 16).toImage(); }

}  // namespace

// The tests share one folder tree and one burnt image, made once by initTestCase, while init gives
// each of them a new window and an empty message list. A test that damages an image must therefore
// work on a copy. Each scan is started by a click on BitBtn2 and waited for through Scanning(),
// after which the pane, the status line and the recorded messages are compared.
class DiscImageWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void imageIsChosenInThePickerAndListed();
  void fileThatCannotBeReadAsAnImageStartsNoScan_data();
  void fileThatCannotBeReadAsAnImageStartsNoScan();
  void damagedImageIsToldInTheStatusLine_data();
  void damagedImageIsToldInTheStatusLine();
  void coverIsTitledWithTheVolumeLabel();

 private:
  QTemporaryDir temp_;
  QString burns_;  ///< a folder holding a subfolder, images and other files
  QString image_;  ///< the sample disc burnt to an image labelled "Disc"
  std::unique_ptr<TMainForm> form_;
  std::vector<ShownMessage> messages_;
  // Declared after messages_, so it is destroyed first and its callback never writes to a vector
  // that is already gone.
  ScopedMessageObserver message_log_{[this](const ShownMessage& message) { messages_.push_back(message); }};
};

void DiscImageWindowTest::initTestCase() {
  QVERIFY(temp_.isValid());
  const QString disc = MakeDisc(temp_.path(), "Disc");
  burns_ = temp_.path() + "/Burns";
  QVERIFY(QDir().mkpath(burns_ + "/Zeta"));
  // A folder, not a file: hidden and named like an image at once, it must not appear in the
  // picker's list.
  QVERIFY(QDir().mkpath(burns_ + "/.hidden.iso"));
  // The capital extension checks that images are known by it in any case, and the leading b puts
  // the file between a.img and c.cue in the expected order.
  image_ = burns_ + "/b-disc.ISO";
  QProcess xorriso;
  xorriso.setStandardErrorFile(QProcess::nullDevice());
  // The folder itself is the source, so its contents become the root of the image, and the name
  // "Disc" survives only as the volume label. If xorriso cannot be started, waitForFinished
  // returns false and the whole test program fails here.
  xorriso.start("xorriso", {"-as", "mkisofs", "-R", "-J", "-V", "Disc", "-o", image_, disc});
  QVERIFY(xorriso.waitForFinished(60000));
  QCOMPARE(xorriso.exitCode(), 0);
  // Never read while browsing: names alone make them images or not.
  Touch(burns_ + "/a.img");
  for (const char* kept_with_tracks : {"/c.cue", "/d.NRG", "/e.mds", "/f.ccd"})
    Touch(burns_ + kept_with_tracks);
  // This file and the hidden image after it are there to be left out of the list.
  Touch(burns_ + "/notes.txt");
  Touch(burns_ + "/.secret.iso");
}

void DiscImageWindowTest::init() {
  messages_.clear();
  form_ = std::make_unique<TMainForm>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void DiscImageWindowTest::cleanup() {
  form_.reset();
}

void DiscImageWindowTest::imageIsChosenInThePickerAndListed() {
  const QByteArray burns = QFile::encodeName(burns_);
  // Replaces the form made by init with one whose only volume is the Burns folder, so the picker's
  // contents do not depend on the machine's mounts.
  form_ = std::make_unique<TMainForm>(
      MainFormSeams{.volumes = [&] { return std::vector<MountedVolume>{{burns, "Burns"}}; }});
  form_->show();
  QStringList shown;
  bool image_has_children = true;
  QImage image_icon;
  // Queued before the browse call, because that call returns only when the picker has closed; the
  // timer fires inside the event loop that runs meanwhile. The lambda only gathers values, and
  // they are compared after the call.
  QTimer::singleShot(0, [&] {
    TFolderPickerDialog* picker = OpenPicker();
    // Leaving early is still caught: shown stays empty and image_has_children stays true, so the
    // comparisons below fail.
    if (!picker) return;
    TFolderTreeModel* model = picker->Model();
    const QModelIndex folder = FolderItem(*model, burns);
    picker->Tree()->expand(folder);
    // The rows are complete only when nothing is left to fetch and no listing is pending; reading
    // them earlier could give a short list.
    if (!QTest::qWaitFor([&] { return !model->canFetchMore(folder) && !model->Pending(folder); }))
      return;
    for (int row = 0; row < model->rowCount(folder); ++row)
      shown << model->index(row, 0, folder).data().toString();
    const QModelIndex image = FolderItem(*model, QFile::encodeName(image_));
    image_has_children = model->hasChildren(image);
    image_icon = IconImage(image.data(Qt::DecorationRole));
    picker->Tree()->setCurrentIndex(image);
    // Accepting the dialog ends the browse call and hands the chosen path to the folder field.
    QTest::mouseClick(picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  form_->btnBrowseForFolderClick();

  // Folders first, then the images; hidden ones and other files left out.
  QCOMPARE(shown,
           (QStringList{"Zeta", "a.img", "b-disc.ISO", "c.cue", "d.NRG", "e.mds", "f.ccd"}));
  QVERIFY(!image_has_children);
  QCOMPARE(image_icon,
           QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(16, 16).toImage());
  QCOMPARE(form_->edtFolderName->text(), image_);

  // The depth has to match the expected listing, kLevels3.
  form_->SpinEdit1->SetText("3");
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  // qWaitFor keeps the event loop running while it polls, so the scan can report back to the
  // window; it gives up after a minute.
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning(); }, 60000));
  QCOMPARE(PaneLines(*form_), ToLines(sample_disc::kLevels3));
  QCOMPARE(form_->StatusBar1->SimpleText(), QStringLiteral("Выполнение окончено"));
  QVERIFY(messages_.empty());
}

void DiscImageWindowTest::fileThatCannotBeReadAsAnImageStartsNoScan_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  const QString not_an_image = QStringLiteral("файл не является образом ISO 9660 или UDF");
  QTest::newRow("empty .img") << QStringLiteral("a.img") << QByteArray() << not_an_image;
  // ISO 9660 descriptors begin at sector 16, byte 32768. With 40000 bytes that whole sector is
  // present, so the file is refused for its contents and not for being too short.
  QTest::newRow("text named .iso") << QStringLiteral("words.iso") << QByteArray(40000, 'x')
                                   << not_an_image;
  // The sheet is well formed, but lost.bin is never created beside it.
  QTest::newRow("cue sheet naming a missing file")
      << QStringLiteral("lost.cue") << QByteArray("FILE \"lost.bin\" BINARY\nTRACK 01 AUDIO\n")
      << QStringLiteral("описание дорожек образа повреждено или ссылается на недостающий файл");
  // A regular file that not even root may read, in whatever locale.
  QTest::newRow("unreadable") << QStringLiteral("/proc/sys/vm/drop_caches") << QByteArray()
                              << QStringLiteral("нет доступа");
}

void DiscImageWindowTest::fileThatCannotBeReadAsAnImageStartsNoScan() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  QString path = name;
  // A leading slash marks a system file that is used as it stands; other names are created in the
  // temporary folder with the row's bytes.
  if (name.startsWith('/')) {
    // Where the file can be opened after all, the expected refusal cannot occur, so the row is
    // skipped.
    if (QFile(path).open(QIODevice::ReadOnly)) QSKIP("the file is readable here");
  } else {
    path = temp_.path() + '/' + name;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
  }
  form_->edtFolderName->SetFolder(QFile::encodeName(path));
  // A marker: if a refused image cleared the pane or wrote to it, the comparison of the lines
  // below would fail.
  form_->Memo1->Add("earlier line");

  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning(); }, 60000));

  QCOMPARE(messages_.size(), std::size_t{1});
  QVERIFY(messages_.front().kind == ShownMessage::Kind::Error);
  QCOMPARE(messages_.front().text, QStringLiteral("Не удалось открыть образ диска: ") + reason + '.');
  QCOMPARE(PaneLines(*form_), Lines{"earlier line"});
  QCOMPARE(form_->StatusBar1->SimpleText(), QString());
  QVERIFY(!form_->Scanning());
  QVERIFY(form_->BitBtn2->isEnabled());
}

// Qt Test calls a data function before init, so form_ is null here and only what initTestCase made
// may be used.
void DiscImageWindowTest::damagedImageIsToldInTheStatusLine_data() {
  // The root folder's sector, from the primary volume descriptor.
  QFile image(image_);
  QVERIFY(image.open(QIODevice::ReadOnly));
  // The primary volume descriptor is sector 16, its root folder record starts at byte 156, and the
  // record's extent at byte 2 of that: 32768 + 156 + 2 = 32926. The little-endian copy of the
  // number comes first.
  QVERIFY(image.seek(16 * 2048 + 156 + 2));
  const QByteArray extent = image.read(4);
  QCOMPARE(extent.size(), 4);
  // Each byte goes through quint8, since a plain char may be negative, and the top one is widened
  // to 64 bits before its shift. Bytes 28, 0, 0, 0 give sector 28.
  const qint64 root_sector = static_cast<quint8>(extent[0]) | static_cast<quint8>(extent[1]) << 8 |
                             static_cast<quint8>(extent[2]) << 16 |
                             qint64{static_cast<quint8>(extent[3])} << 24;
  QTest::addColumn<qint64>("size");
  // Keeps everything up to and including the root folder's first sector; for sector 28 that is 29
  // * 2048 = 59392 bytes.
  QTest::newRow("cut after the root folder") << (root_sector + 1) * 2048;
  // Keeps sectors 0 to 19, 40960 bytes.
  QTest::newRow("cut after the descriptors") << qint64{20 * 2048};
}

// A damaged image lists what can be read of it; the status line says that
// this is not the whole disc, as it does for folders that cannot be read.
void DiscImageWindowTest::damagedImageIsToldInTheStatusLine() {
  QFETCH(qint64, size);
  const QString cut = temp_.path() + "/cut.iso";
  // QFile::copy does not overwrite, so the copy left by the previous row has to go first. On the
  // first row there is nothing to remove, hence no check.
  QFile::remove(cut);
  QVERIFY(QFile::copy(image_, cut));
  QVERIFY(QFile::resize(cut, size));
  form_->edtFolderName->SetFolder(QFile::encodeName(cut));
  form_->SpinEdit1->SetText("3");

  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning(); }, 60000));

  const QString told = form_->StatusBar1->SimpleText();
  QCOMPARE(told, QStringLiteral("Выполнение окончено. Образ диска повреждён, список неполон"));
  // Read whole, with room to spare for a wider font.
  QVERIFY(form_->StatusBar1->fontMetrics().horizontalAdvance(told) < form_->StatusBar1->width() * 4 / 5);
  const Lines pane = PaneLines(*form_);
  QVERIFY(!pane.isEmpty());
  // The label still heads the listing, in capitals, even when hardly anything else could be read.
  QCOMPARE(pane.front(), QStringLiteral("DISC"));
  QVERIFY(pane.size() < static_cast<qsizetype>(sample_disc::kLevels3.size()));
  QVERIFY(messages_.empty());
  QVERIFY(form_->BitBtn2->isEnabled());

  // The next scan, of a whole image, is told as whole.
  form_->edtFolderName->SetFolder(QFile::encodeName(image_));
  // Uses the same form on purpose, to show that the notice about damage does not outlive its scan.
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning(); }, 60000));
  QCOMPARE(form_->StatusBar1->SimpleText(), QStringLiteral("Выполнение окончено"));
}

// As tamberlo-cover titles an image: with its volume label, not the file's
// name, also when the listing has no header to take it from.
void DiscImageWindowTest::coverIsTitledWithTheVolumeLabel() {
  form_->edtFolderName->SetFolder(QFile::encodeName(image_));
  // Turns the header line off, so the listing starts with the folder MUSIC and the pane has no
  // label to offer.
  form_->CheckBox9->SetChecked(false);
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !form_->Scanning(); }, 60000));
  QCOMPARE(form_->Memo1->Line(0), std::string("MUSIC"));

  form_->CoverDisc1->trigger();
  QVERIFY(form_->CoverForm);
  // The label in its own case: neither the pane's DISC nor the file name b-disc.ISO.
  QCOMPARE(form_->CoverForm->edtTitle->text(), QStringLiteral("Disc"));
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::DiscImageWindowTest)
#include "disc_image_window_test.moc"
