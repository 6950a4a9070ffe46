// Building the main window from its definition (main_form_layout.h), binding
// every control and menu item to its handler, the default button, closing,
// and the About command.
#include "ui/main_form.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/classic_style.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/list_box.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/page_control.h"
#include "platform/gui/save_dialog.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/tool_panel.h"
#include "platform/gui/window_font.h"
#include "ui/main_form_layout.h"

// The pictures sit in a static library, where nothing else would make the
// linker keep them; Q_INIT_RESOURCE has to be called outside any namespace.
static void InitUiImages() { Q_INIT_RESOURCE(ui_images); }

namespace tamberlo {

TMainForm* MainForm = nullptr;
QWidget* Form1 = nullptr;

namespace {

namespace def = main_form_layout;

/// How long closing waits for a running scan's worker to stop.
constexpr std::chrono::milliseconds kCloseGrace{750};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

template <class Widget>
Widget* Placed(Widget* widget, const def::Control& control) {
  def::Place(widget, control);
  return widget;
}

TCheckBox* NewCheckBox(const def::Control& control, QWidget* parent) {
  auto* box = Placed(new TCheckBox(Text(control.text), parent), control);
  ClassicIndicator(box);
  return box;
}

TRadioButton* NewRadioButton(const def::Control& control, QWidget* parent) {
  auto* button = Placed(new TRadioButton(Text(control.text), parent), control);
  ClassicIndicator(button);
  return button;
}

QGroupBox* NewGroupBox(const def::Control& control, QWidget* parent) {
  auto* box = Placed(new QGroupBox(Text(control.text), parent), control);
  CaptionOnFrame(box);
  return box;
}

TBitBtn* NewBitBtn(const def::Control& control, QWidget* parent) {
  return Placed(new TBitBtn(QImage(Text(control.picture)), Text(control.hint), parent), control);
}

TButton* NewButton(const def::Control& control, QWidget* parent) {
  return Placed(new TButton(Text(control.text), parent), control);
}

TMenuItem* NewMenuItem(QMenu* menu, const def::MenuItem& item) {
  auto* action = new TMenuItem(Text(item.caption), menu);
  action->setObjectName(Text(item.name));
  menu->addAction(action);
  return action;
}

QAction* NewSeparator(QMenu* menu, const def::MenuItem& item) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(Text(item.name));
  return separator;
}

QMenu* NewMenu(QMenuBar* bar, const def::MenuItem& item) {
  QMenu* menu = bar->addMenu(Text(item.caption));
  menu->setObjectName(Text(item.name));
  return menu;
}

/// Lists and read-only fields take the button-face colour instead of the edit background.
void UseButtonFace(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  widget->setPalette(palette);
}

}  // namespace

TMainForm::TMainForm(MainFormSeams seams, QWidget* parent)
    : QMainWindow(parent), seams_(std::move(seams)) {
  InitUiImages();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(Text(def::kCaption));
  // Minimise and close, no maximise; the size is fixed below.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont());

  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  Client->setFixedSize(def::kClientSize);
  setCentralWidget(Client);

  createMenus();
  createToolbar();
  createGeneralPage();
  createFilterPage();
  createFolderRow();
  createListingPane();

  SaveDialog1 = new TSaveDialog(this, seams_.save_answer);
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->FileName = Text(def::kSaveFileName);
  SaveDialog1->DefaultExt = Text(def::kSaveDefaultExt);
  SaveDialog1->Filter = Text(def::kSaveFilter);
  SaveDialog1->FilterIndex = def::kSaveFilterIndex;
  SaveDialog1->InitialDir = Text(def::kSaveInitialDir);

  // The tab order, parent by parent as the definition numbers it; the focus
  // chain runs through the children of a parent before its next sibling.
  // The page control moves with everything on its pages, then the order
  // within it is set from its tab bar on. gbResult's lower box comes first.
  setTabOrder(Memo1, PageControl1);
  QWidget* const tab_order[] = {
      PageControl1->focusProxy(),  // the tab bar
      CheckBox1, CheckBox2, CheckBox9, CheckBox10, SpinEdit1,
      CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, Button3, Edit1, Button4,
      RadioButton1, RadioButton2, ListBox1,
      BitBtn2, BitBtn1, BitBtn3, BitBtn4,
      edtFolderName, btnBrowseForFolder,
  };
  for (std::size_t i = 1; i < std::size(tab_order); ++i)
    setTabOrder(tab_order[i - 1], tab_order[i]);

  bindHandlers();

  // The client area is fixed, so the window is as big as the menu bar and it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = this->screen())
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry())
             .topLeft());

  // The first control in tab order gets the focus when the window is first activated.
  Memo1->setFocus(Qt::OtherFocusReason);
}

TMainForm::~TMainForm() {
  if (start_check_) start_check_->Cancel();
  // The worker must be gone before the controls it feeds.
  if (SearchThread) {
    SearchThread->Abandon();
    SearchThread = nullptr;
  }
}

void TMainForm::createToolbar() {
  Panel1 = Placed(new TToolPanel(Client), def::kPanel1);
  BitBtn2 = NewBitBtn(def::kBitBtn2, Panel1);
  BitBtn1 = NewBitBtn(def::kBitBtn1, Panel1);
  BitBtn1->setEnabled(false);
  BitBtn3 = NewBitBtn(def::kBitBtn3, Panel1);
  BitBtn4 = NewBitBtn(def::kBitBtn4, Panel1);
}

void TMainForm::createGeneralPage() {
  PageControl1 = Placed(new TPageControl(Client), def::kPageControl1);
  TabSheet1 = Placed(new QWidget, def::kTabSheet1);
  PageControl1->addTab(TabSheet1, Text(def::kTabSheet1.text));

  GroupBox1 = NewGroupBox(def::kGroupBox1, TabSheet1);
  CheckBox1 = NewCheckBox(def::kCheckBox1, GroupBox1);
  CheckBox2 = NewCheckBox(def::kCheckBox2, GroupBox1);

  gbResult = NewGroupBox(def::kGbResult, TabSheet1);
  CheckBox9 = NewCheckBox(def::kCheckBox9, gbResult);
  CheckBox9->SetChecked(true);
  CheckBox10 = NewCheckBox(def::kCheckBox10, gbResult);
  CheckBox10->SetChecked(true);

  gbLevels = NewGroupBox(def::kGbLevels, TabSheet1);
  SpinEdit1 = Placed(new TSpinEdit(def::kLevelsMin, def::kLevelsMax, 1, gbLevels), def::kSpinEdit1);
  SpinEdit1->SetText(Text(def::kSpinEdit1.text));
}

void TMainForm::createFilterPage() {
  TabSheet2 = Placed(new QWidget, def::kTabSheet2);
  PageControl1->addTab(TabSheet2, Text(def::kTabSheet2.text));

  GroupBox2 = NewGroupBox(def::kGroupBox2, TabSheet2);
  GroupBox2->setEnabled(false);
  CheckBox3 = NewCheckBox(def::kCheckBox3, GroupBox2);
  CheckBox5 = NewCheckBox(def::kCheckBox5, GroupBox2);
  CheckBox4 = NewCheckBox(def::kCheckBox4, GroupBox2);
  CheckBox6 = NewCheckBox(def::kCheckBox6, GroupBox2);
  CheckBox7 = NewCheckBox(def::kCheckBox7, GroupBox2);
  CheckBox8 = NewCheckBox(def::kCheckBox8, GroupBox2);
  Label1 = Placed(new QLabel(Text(def::kLabel1.text), GroupBox2), def::kLabel1);
  Label1->adjustSize();
  Edit1 = Placed(new TEdit(QString(), GroupBox2), def::kEdit1);
  Edit1->setMaxLength(std::numeric_limits<int>::max());
  Label1->setBuddy(Edit1);
  Button3 = NewButton(def::kButton3, GroupBox2);
  Button3->SetDefault(true);
  Button4 = NewButton(def::kButton4, GroupBox2);
  for (QWidget* control : std::initializer_list<QWidget*>{
           CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, Edit1, Button3, Button4})
    control->setEnabled(false);

  // The radio buttons belong to the page, not to the frame drawn around
  // them, and are created after it so that they lie above it.
  RadioGroup1 = NewGroupBox(def::kRadioGroup1, TabSheet2);
  RadioButton1 = NewRadioButton(def::kRadioButton1, TabSheet2);
  RadioButton2 = NewRadioButton(def::kRadioButton2, TabSheet2);
  RadioButton1->SetChecked(true);

  ListBox1 = Placed(new TListBox(TabSheet2), def::kListBox1);
  UseButtonFace(ListBox1);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TMainForm::createFolderRow() {
  edtFolderName = Placed(new TFolderEdit(Text(def::kEdtFolderName.text), Client), def::kEdtFolderName);
  edtFolderName->setReadOnly(true);
  edtFolderName->setEnabled(false);
  UseButtonFace(edtFolderName);
  btnBrowseForFolder = NewButton(def::kBtnBrowseForFolder, Client);
}

void TMainForm::createListingPane() {
  Memo1 = Placed(new TMemo(Client), def::kMemo1);
  // The listing pane has a use of its own for Enter.
  SetOwnUseOfEnter(Memo1);
  StatusBar1 = Placed(new TStatusBar(Client), def::kStatusBar1);
}

void TMainForm::createMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

  File1 = NewMenu(MainMenu1, def::kFile1);
  BrowseForFolder1 = NewMenuItem(File1, def::kBrowseForFolder1);
  N6 = NewSeparator(File1, def::kN6);
  SaveDumpToFile1 = NewMenuItem(File1, def::kSaveDumpToFile1);
  N1 = NewMenuItem(File1, def::kN1);
  CoverDisc1 = NewMenuItem(File1, def::kCoverDisc1);
  Catalog1 = NewMenuItem(File1, def::kCatalog1);
  AddToCatalog1 = NewMenuItem(File1, def::kAddToCatalog1);
  AddToCatalog1->setEnabled(false);
  N3 = NewSeparator(File1, def::kN3);
  Close2 = NewMenuItem(File1, def::kClose2);

  Help1 = NewMenu(MainMenu1, def::kHelp1);
  // F1 is shown and taken by this item, which runs nothing: no help opens.
  Close1 = NewMenuItem(Help1, def::kClose1);
  Close1->setShortcut(QKeySequence(Qt::Key_F1));
  N4 = NewSeparator(Help1, def::kN4);
  AboutTamberlo1 = NewMenuItem(Help1, def::kAboutTamberlo1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(Text(def::kPopupMenu1.name));
  N2 = NewMenuItem(PopupMenu1, def::kN2);
  N5 = NewMenuItem(PopupMenu1, def::kN5);
}

void TMainForm::bindHandlers() {
  BitBtn2->OnClick = [this] { btnSearchForFilesClick(); };
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn3->OnClick = [this] { Button2Click(); };
  BitBtn4->OnClick = [this] { BitBtn4Click(); };
  btnBrowseForFolder->OnClick = [this] { btnBrowseForFolderClick(); };

  CheckBox1->OnClick = [this] { CheckBox1Click(); };
  CheckBox2->OnClick = [this] { CheckBox2Click(); };
  RadioButton1->OnClick = [this] { RadioButton1Click(); };
  RadioButton2->OnClick = [this] { RadioButton2Click(); };
  SpinEdit1->OnExit = [this] { SpinEdit1Exit(); };

  CheckBox3->OnClick = [this] { CheckBox3Click(); };
  CheckBox4->OnClick = [this] { CheckBox4Click(); };
  CheckBox5->OnClick = [this] { CheckBox5Click(); };
  CheckBox6->OnClick = [this] { CheckBox6Click(); };
  CheckBox7->OnClick = [this] { CheckBox7Click(); };
  CheckBox8->OnClick = [this] { CheckBox8Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  Button4->OnClick = [this] { Button4Click(); };

  BrowseForFolder1->OnClick = [this] { btnBrowseForFolderClick(); };
  SaveDumpToFile1->OnClick = [this] { Button2Click(); };
  N1->OnClick = [this] { BitBtn4Click(); };
  CoverDisc1->OnClick = [this] { CoverDisc1Click(); };
  Catalog1->OnClick = [this] { Catalog1Click(); };
  AddToCatalog1->OnClick = [this] { AddToCatalog1Click(); };
  Close2->OnClick = [this] { Close2Click(); };
  AboutTamberlo1->OnClick = [this] { AboutTamberlo1Click(); };
  N2->OnClick = [this] { Button4Click(); };
  N5->OnClick = [this] { N5Click(); };

  // A disabled list box gets no context-menu request, so the menu opens only while it is enabled.
  connect(ListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos)); });
}

void TMainForm::Close2Click() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // A start check held by a hung mount is not waited for: its answer is dropped.
  CancelStart();
  if (!SearchThread) return;
  // The worker stops at its next folder; one held in a read that never
  // returns would hold the program open for ever. Saves run on this thread
  // and none is under way, so ending here puts no file of the user's at risk.
  SearchThread->Terminate();
  if (scan_image_) scan_image_->Stop();
  if (!SearchThread->WaitFor(kCloseGrace)) std::_Exit(EXIT_SUCCESS);
}

void TMainForm::AboutTamberlo1Click() {
  Form1->show();
  Form1->raise();
  Form1->activateWindow();
}

}  // namespace tamberlo
