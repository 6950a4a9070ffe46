// The extension filter list on the "Фильтрация" page: presets, "Добавить",
// "Удалить", the pop-up menu, and a filtered scan, driven through the window.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "gui_test_main.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/page_control.h"
#include "ui/main_form.h"

namespace tamberlo {
namespace {

using Texts = QStringList;

// Shown for text that starts with neither a dot nor an ASCII letter, such as "3gp" or "мп3". The
// text stays in Edit1 as typed, the list stays as it was, and Edit1 gets the focus.
const QString kInvalid = QStringLiteral("Неверное расширение");
const QString kEnterExtension = QStringLiteral("Введите расширение");
// Shown both by Button4 and by the menu action N2 when no item is selected.
const QString kNothingSelected = QStringLiteral("Список расширений пуст или не выбрано расширение");

/// One user action and the whole visible state after it.
struct Step {
  const char* action;
  // May hold several gestures, such as typing and then pressing a button; the state is compared
  // only after the last of them.
  std::function<void()> act;
  QString edit;         ///< text of Edit1 afterwards
  Texts items;          ///< the list, in order
  Texts checked;        ///< captions of the checked presets, CheckBox3..CheckBox8
  QString shown;        ///< the one message shown, or empty for none
  bool focus_on_edit;   ///< whether Edit1 has the focus afterwards
};

}  // namespace

// Most tests are tables of Step values run by RunSteps: each step acts on the window through the
// helpers, then the edit field, list, presets, message and focus are compared at once. The steps
// of one table share a window, so each builds on the state left by the one before. ChooseFileTypes
// has to come first wherever Edit1 is used, as it is disabled at the start.
class FilterTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void workedSequence();
  void addFromOneListedPreset_data();
  void addFromOneListedPreset();
  void presetBesideALongerItem();
  void presetOwnsItsItemInAnyCase();
  void popUpMenuAtStart();
  void enterInEdit1AddsLikeTheButton();
  void filteredScanKeepsListedExtensions();

 private:
  void ChooseFileTypes();
  void Type(const QString& text);
  void PressAdd() { QTest::mouseClick(form_->Button3, Qt::LeftButton); }
  void PressRemove() { QTest::mouseClick(form_->Button4, Qt::LeftButton); }
  void Select(const QString& item);
  Texts Items() const;
  Texts Checked() const;
  void RunSteps(const std::vector<Step>& steps);

  std::unique_ptr<TMainForm> form_;
  std::vector<ShownMessage> messages_;
  // Declared after messages_, so the callback is gone before the vector it fills.
  ScopedMessageObserver message_log_{[this](const ShownMessage& message) { messages_.push_back(message); }};
};

void FilterTest::init() {
  messages_.clear();
  form_ = std::make_unique<TMainForm>();
  form_->show();
  // Waits for the window to be active, not merely exposed: the steps check the focus widget, and
  // without an active window there is none.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FilterTest::cleanup() { form_.reset(); }

// Opens the page that holds the filter controls and picks the radio button that enables Edit1.
// Both are needed, since the tests click and type only into visible, enabled controls.
void FilterTest::ChooseFileTypes() {
  form_->PageControl1->setCurrentWidget(form_->TabSheet2);
  form_->RadioButton2->click();
  QVERIFY(form_->Edit1->isEnabled());
  QVERIFY(form_->Edit1->isVisible());
}

// Replaces the field's text key by key. The events go straight to Edit1 without giving it the
// focus, so a step's focus_on_edit tells what the window did and not what the typing did.
void FilterTest::Type(const QString& text) {
  form_->Edit1->clear();
  // keyClicks takes Latin-1 only; a key carrying its text types Cyrillic too.
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, form_->Edit1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  // Checks the text before any button is pressed, so a key lost on the way is not mistaken for a
  // wrong result of adding.
  QCOMPARE(form_->Edit1->text(), text);
}

// Clicks the middle of the item's rectangle in the viewport, which is where an item view takes its
// mouse events. The count of one also fails the test when the item is missing or listed twice, and
// the last check makes sure that PressRemove will act on this item.
void FilterTest::Select(const QString& item) {
  const QList<QListWidgetItem*> found = form_->ListBox1->findItems(item, Qt::MatchExactly);
  QCOMPARE(found.size(), 1);
  const QRect rect = form_->ListBox1->visualItemRect(found.front());
  QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
  QCOMPARE(form_->ListBox1->ItemIndex(), form_->ListBox1->row(found.front()));
}

Texts FilterTest::Items() const {
  Texts items;
  for (int i = 0; i < form_->ListBox1->Count(); ++i)
    items.push_back(QString::fromStdString(form_->ListBox1->Item(i)));
  return items;
}

// Gives captions in the order of the boxes, not of the list: with the items .avi and .MP3 the
// result is .mp3, .avi. The case is the caption's too, so an item .EXE shows here as .exe.
Texts FilterTest::Checked() const {
  Texts checked;
  for (TCheckBox* box : {form_->CheckBox3, form_->CheckBox4, form_->CheckBox5, form_->CheckBox6,
                         form_->CheckBox7, form_->CheckBox8})
    if (box->Checked()) checked.push_back(box->text());
  return checked;
}

// Stops at the first mismatch, because a failed QVERIFY2 returns from this function; later steps
// would start from a wrong state anyway.
void FilterTest::RunSteps(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    // Cleared before each action, so step.shown covers the messages of that step alone.
    messages_.clear();
    step.act();
    // Names the step in every failure text, as all steps fail on the same few lines.
    const QByteArray at = QByteArray("after: ") + step.action;
    QVERIFY2(form_->Edit1->text() == step.edit, at);
    QVERIFY2(Items() == step.items, at + " items: " + Items().join(' ').toUtf8());
    QVERIFY2(Checked() == step.checked, at + " checked: " + Checked().join(' ').toUtf8());
    if (step.shown.isEmpty()) {
      QVERIFY2(messages_.empty(), at);
    } else {
      // The size is checked first; a failure returns here, before messages_[0] is read.
      QVERIFY2(messages_.size() == 1, at);
      QVERIFY2(messages_[0].kind == ShownMessage::Kind::Message, at);
      QVERIFY2(messages_[0].text == step.shown, at);
      QVERIFY2(messages_[0].title == Application()->Title(), at);
    }
    // Compares two truth values, so a step fails both when Edit1 lacks an expected focus and when
    // it has one that was not expected.
    QVERIFY2((QApplication::focusWidget() == form_->Edit1) == step.focus_on_edit, at);
    // The list is never left with a selection by these actions but a click on it.
    QVERIFY2(form_->ListBox1->ItemIndex() == -1, at);
  }
}

// Twelve user actions in a row, each checked against the whole visible state.
void FilterTest::workedSequence() {
  ChooseFileTypes();
  TMainForm& f = *form_;
  const Texts none;
  // Typing "avi" gives the item .avi and checks its preset, while "MP3" adds nothing because .mp3
  // is already listed. Items that merely begin alike stay apart: .mp beside .mp3, .rm beside
  // .rmvb. Removing .avi also unchecks its preset, and clearing the list unchecks the last one and
  // moves the focus to Edit1.
  RunSteps({
      {"checks .mp3", [&] { f.CheckBox3->click(); }, "", {".mp3"}, {".mp3"}, "", false},
      {"adds avi", [&] { Type("avi"); PressAdd(); }, ".avi", {".mp3", ".avi"}, {".mp3", ".avi"}, "",
       false},
      {"adds MP3", [&] { Type("MP3"); PressAdd(); }, ".MP3", {".mp3", ".avi"}, {".mp3", ".avi"},
       "", false},
      {"adds .mp", [&] { Type(".mp"); PressAdd(); }, ".mp", {".mp3", ".avi", ".mp"},
       {".mp3", ".avi"}, "", false},
      {"adds 3gp", [&] { Type("3gp"); PressAdd(); }, "3gp", {".mp3", ".avi", ".mp"},
       {".mp3", ".avi"}, kInvalid, true},
      {"adds rmvb", [&] { Type("rmvb"); PressAdd(); }, ".rmvb", {".mp3", ".avi", ".mp", ".rmvb"},
       {".mp3", ".avi"}, "", false},
      {"checks .rm", [&] { f.CheckBox7->click(); }, ".rmvb",
       {".mp3", ".avi", ".mp", ".rmvb", ".rm"}, {".mp3", ".avi", ".rm"}, "", false},
      {"removes .avi", [&] { Select(".avi"); PressRemove(); }, ".rmvb",
       {".mp3", ".mp", ".rmvb", ".rm"}, {".mp3", ".rm"}, "", false},
      {"unchecks .rm", [&] { f.CheckBox7->click(); }, ".rmvb", {".mp3", ".mp", ".rmvb"},
       {".mp3"}, "", false},
      {"removes .mp", [&] { Select(".mp"); PressRemove(); }, ".rmvb", {".mp3", ".rmvb"}, {".mp3"},
       "", false},
      {"removes .rmvb", [&] { Select(".rmvb"); PressRemove(); }, ".rmvb", {".mp3"}, {".mp3"}, "",
       false},
      {"removes again", [&] { PressRemove(); }, ".rmvb", {".mp3"}, {".mp3"}, kNothingSelected,
       false},
      {"clears the list", [&] { f.N5->trigger(); }, ".rmvb", none, none, "", true},
  });
}

// Each row starts from a list holding only .mp3, with ".mp3" checked.
void FilterTest::addFromOneListedPreset_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<Texts>("items");
  QTest::addColumn<Texts>("checked");
  QTest::addColumn<QString>("shown");
  const Texts mp3{".mp3"};
  // Adding nothing asks for an extension and leaves the list alone.
  QTest::newRow("nothing") << "" << "" << mp3 << mp3 << kEnterExtension;
  QTest::newRow("mp3") << "mp3" << ".mp3" << mp3 << mp3 << "";
  // The typed case stays in Edit1, with a dot put before it, but the list keeps its single .mp3:
  // duplicates are found without regard to case.
  QTest::newRow("MP3") << "MP3" << ".MP3" << mp3 << mp3 << "";
  QTest::newRow(".MP3") << ".MP3" << ".MP3" << mp3 << mp3 << "";
  QTest::newRow("mP3") << "mP3" << ".mP3" << mp3 << mp3 << "";
  // Text that starts with a dot is taken as it is, even when nothing follows.
  QTest::newRow("lone dot") << "." << "." << Texts{".mp3", "."} << mp3 << "";
  QTest::newRow("3gp") << "3gp" << "3gp" << mp3 << mp3 << kInvalid;
  QTest::newRow("Cyrillic word") << "мп3" << "мп3" << mp3 << mp3 << kInvalid;
  QTest::newRow("Cyrillic capital") << "Ямп3" << "Ямп3" << mp3 << mp3 << kInvalid;
  QTest::newRow("Latin letter beyond ASCII") << "ämp3" << "ämp3" << mp3 << mp3 << kInvalid;
  QTest::newRow("space, then mp3") << " mp3" << " mp3" << mp3 << mp3 << kInvalid;
  // This row and the next two try a beginning of .mp3, an end of it and a longer word. All three
  // become items, so only a whole item counts as already listed.
  QTest::newRow(".mp") << ".mp" << ".mp" << Texts{".mp3", ".mp"} << mp3 << "";
  QTest::newRow(".p3") << ".p3" << ".p3" << Texts{".mp3", ".p3"} << mp3 << "";
  QTest::newRow(".mp3x") << ".mp3x" << ".mp3x" << Texts{".mp3", ".mp3x"} << mp3 << "";
  QTest::newRow("avi") << "avi" << ".avi" << Texts{".mp3", ".avi"} << Texts{".mp3", ".avi"} << "";
  // The item keeps the typed capitals and still checks the preset, whose caption is in small
  // letters.
  QTest::newRow("EXE") << "EXE" << ".EXE" << Texts{".mp3", ".EXE"} << Texts{".mp3", ".exe"}
                       << "";
  // Only the beginning of the preset .wma, so no box is checked.
  QTest::newRow("wm") << "wm" << ".wm" << Texts{".mp3", ".wm"} << mp3 << "";
  QTest::newRow("com") << "com" << ".com" << Texts{".mp3", ".com"} << Texts{".mp3", ".com"} << "";
}

void FilterTest::addFromOneListedPreset() {
  QFETCH(QString, typed);
  QFETCH(QString, edit);
  QFETCH(Texts, items);
  QFETCH(Texts, checked);
  QFETCH(QString, shown);
  ChooseFileTypes();
  // Puts .mp3 into the list through its preset, giving the starting state that every row counts
  // on.
  form_->CheckBox3->click();
  QCOMPARE(Items(), Texts{".mp3"});
  // With the button, only an invalid extension moves the focus to Edit1; the request to enter one,
  // shown for an empty field, does not.
  const bool refused = shown == kInvalid;
  RunSteps({{"pressing Добавить", [&] { Type(typed); PressAdd(); }, edit, items, checked, shown,
             refused}});
}

// A preset's extension beside a longer one that begins like it: each is an
// item of its own, and unchecking the preset leaves the user's item alone.
void FilterTest::presetBesideALongerItem() {
  ChooseFileTypes();
  TMainForm& f = *form_;
  const Texts none;
  // Unchecking .rm takes away the item .rm and leaves .rmvb, and the same holds for .wma beside
  // .wm. Adding .rmvb or .wm checks no preset, as neither equals a caption.
  RunSteps({
      {"adds rmvb", [&] { Type("rmvb"); PressAdd(); }, ".rmvb", {".rmvb"}, none, "", false},
      {"checks .rm", [&] { f.CheckBox7->click(); }, ".rmvb", {".rmvb", ".rm"}, {".rm"}, "", false},
      {"unchecks .rm", [&] { f.CheckBox7->click(); }, ".rmvb", {".rmvb"}, none, "", false},
      {"adds wm", [&] { Type("wm"); PressAdd(); }, ".wm", {".rmvb", ".wm"}, none, "", false},
      {"checks .wma", [&] { f.CheckBox6->click(); }, ".wm", {".rmvb", ".wm", ".wma"}, {".wma"}, "",
       false},
      {"unchecks .wma", [&] { f.CheckBox6->click(); }, ".wm", {".rmvb", ".wm"}, none, "", false},
      {"removes .rmvb", [&] { Select(".rmvb"); PressRemove(); }, ".wm", {".wm"}, none, "", false},
  });
}

// An item that differs from a preset's caption only in case is the preset's
// own: adding it checks the preset, and unchecking or removing takes it away.
void FilterTest::presetOwnsItsItemInAnyCase() {
  ChooseFileTypes();
  TMainForm& f = *form_;
  const Texts none;
  // Unchecking .mp3 removes the item typed as .MP3; checking it again adds the caption's own
  // spelling, .mp3. The step "adds .MP3" types nothing and reuses the text still in Edit1. The
  // double click on .exe first removes .Exe and then adds .exe, which is why the spelling changes.
  RunSteps({
      {"adds MP3", [&] { Type("MP3"); PressAdd(); }, ".MP3", {".MP3"}, {".mp3"}, "", false},
      {"unchecks .mp3", [&] { f.CheckBox3->click(); }, ".MP3", none, none, "", false},
      {"checks .mp3", [&] { f.CheckBox3->click(); }, ".MP3", {".mp3"}, {".mp3"}, "", false},
      {"adds .MP3", [&] { PressAdd(); }, ".MP3", {".mp3"}, {".mp3"}, "", false},
      {"adds Exe", [&] { Type("Exe"); PressAdd(); }, ".Exe", {".mp3", ".Exe"}, {".mp3", ".exe"},
       "", false},
      {"checks .exe again", [&] { f.CheckBox4->click(); f.CheckBox4->click(); }, ".Exe",
       {".mp3", ".exe"}, {".mp3", ".exe"}, "", false},
      {"removes .exe", [&] { Select(".exe"); PressRemove(); }, ".Exe", {".mp3"}, {".mp3"}, "",
       false},
  });
}

// At start the list box and its pop-up menu work while Edit1 is disabled.
void FilterTest::popUpMenuAtStart() {
  QVERIFY(form_->ListBox1->isEnabled());
  QVERIFY(!form_->Edit1->isEnabled());
  // Whatever has the focus at the start, perhaps nothing, must have it at the end.
  QWidget* const focus_before = QApplication::focusWidget();

  // Nothing is selected yet, so the menu's action answers with the same message as Button4.
  form_->N2->trigger();
  QCOMPARE(messages_.size(), std::size_t{1});
  QCOMPARE(messages_[0].kind, ShownMessage::Kind::Message);
  QCOMPARE(messages_[0].text, kNothingSelected);

  // "Очистить список" clears the list and asks no focus of the disabled Edit1.
  messages_.clear();
  // Added straight to the list, since Edit1 is disabled and cannot be typed into.
  form_->ListBox1->Add(".ogg");
  form_->N5->trigger();
  QVERIFY(messages_.empty());
  QCOMPARE(Items(), Texts{});
  QCOMPARE(Checked(), Texts{});
  QCOMPARE(form_->Edit1->text(), QString());
  // The counterpart of the last step in workedSequence, where the same action gives the focus to
  // an enabled Edit1.
  QCOMPARE(QApplication::focusWidget(), focus_before);
  QVERIFY(form_->isVisible());
}

void FilterTest::enterInEdit1AddsLikeTheButton() {
  ChooseFileTypes();
  // The focus is in Edit1 from the start, and every step below expects Enter to leave it there,
  // also after a successful add, unlike a press of the button.
  form_->Edit1->setFocus();
  const auto enter = [this] { QTest::keyClick(form_->Edit1, Qt::Key_Return); };
  RunSteps({
      {"avi, Enter", [&] { Type("avi"); enter(); }, ".avi", {".avi"}, {".avi"}, "", true},
      {"Enter again", enter, ".avi", {".avi"}, {".avi"}, "", true},
      {"MP3, Enter", [&] { Type("MP3"); enter(); }, ".MP3", {".avi", ".MP3"}, {".mp3", ".avi"}, "",
       true},
      {"3gp, Enter", [&] { Type("3gp"); enter(); }, "3gp", {".avi", ".MP3"}, {".mp3", ".avi"},
       kInvalid, true},
      {"nothing, Enter", [&] { Type(""); enter(); }, "", {".avi", ".MP3"}, {".mp3", ".avi"},
       kEnterExtension, true},
  });
}

// The scan keeps a file when its whole extension is an item of the list, in
// any case.
void FilterTest::filteredScanKeepsListedExtensions() {
  QTemporaryDir temp;
  QVERIFY(temp.isValid());
  const QString disc = temp.path() + "/disc";
  QVERIFY(QDir().mkpath(disc));
  // Only a.mp3 and SONG.MP3 have a listed extension. The others come close: .mp and .p3 are parts
  // of .mp3, .c begins like .com, and two names have no extension or an empty one.
  for (const char* name : {"a.mp3", "x.mp", "x.p3", "SONG.MP3", "clip.avi", "noext", "dot.",
                           "co.c", "b.o"}) {
    QFile file(disc + '/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  ChooseFileTypes();
  form_->CheckBox3->click();
  // The .com preset. No file has that extension, so it must add nothing to the listing, neither
  // co.c nor b.o.
  form_->CheckBox8->click();
  form_->CheckBox10->SetChecked(false);  // keep the extensions in the listing
  form_->edtFolderName->setText(disc);

  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !form_->Scanning(); }, 60000));

  Texts lines;
  for (std::size_t i = 0; i < form_->Memo1->Count(); ++i)
    lines.push_back(QString::fromStdString(form_->Memo1->Line(i)));
  // The folder's name heads the listing in capitals, the two files follow with their own case
  // kept, and the last pane line holds just the characters \n\r.
  QCOMPARE(lines, (Texts{"DISC", "a.mp3", "SONG.MP3", "\n\r"}));
  QVERIFY(messages_.empty());
}

}  // namespace tamberlo

TAMBERLO_GUI_TEST_MAIN(tamberlo::FilterTest)
#include "filter_test.moc"
