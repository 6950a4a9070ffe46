// The main window's definition as data: each control's name, place within its
// parent (pixels at 96 dpi), caption or text, hint and accessible name, the
// menus' captions. main_form.cc builds the window from it.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace tamberlo::main_form_layout {

// Designated initialisers must follow the order of these fields, so moving a field breaks the
// definitions below. Strings left out are "" and not null, because Place reads the first character
// of hint and accessible_name to see whether they are empty; a null pointer there would be
// dereferenced.
struct Control {
  const char* name;
  /// Left, Top, Width, Height within the parent's client area; none for pages.
  QRect place = QRect();
  // A caption for buttons, boxes and pages, but the starting content for edtFolderName and
  // SpinEdit1. Place, which knows the widget only as a QWidget, does not apply it.
  const char* text = "";
  const char* hint = "";
  /// For controls whose caption does not name them (edits, lists, panes).
  const char* accessible_name = "";
  /// Resource path of a picture button's 16 x 16 bitmap.
  const char* picture = "";
};

// Filled by position, name first and caption second. Both are plain character pointers, so a
// swapped pair still compiles.
struct MenuItem {
  const char* name;
  const char* caption;
};

inline constexpr char kCaption[] = "Tamberlo";
// The height is the sum of what stands below the folder row: the pane runs from 300 to 300 + 134 =
// 434, and the status bar from there to 434 + 19 = 453. A change to one of these figures has to be
// carried into the others.
inline constexpr QSize kClientSize(556, 453);

// Directly on the window.
inline constexpr Control kPanel1{.name = "Panel1", .place = {8, 5, 460, 33},
                                 .accessible_name = "Панель инструментов"};
// Shares the left edge 8 and width 460 with Panel1 and edtFolderName, so all three end at 468,
// clear of the browse button at 475.
inline constexpr Control kPageControl1{.name = "PageControl1", .place = {8, 44, 460, 225},
                                       .accessible_name = "Параметры"};
// The text is a prompt, not a folder. CoverFolder asks HoldsFolder before it takes the field's
// content as a path, so a reworded prompt must still be told from a folder there.
inline constexpr Control kEdtFolderName{.name = "edtFolderName", .place = {8, 274, 460, 21},
                                        .text = "Имя папки", .accessible_name = "Папка"};
inline constexpr Control kBtnBrowseForFolder{.name = "btnBrowseForFolder",
                                             .place = {475, 271, 75, 25},
                                             .text = "Пролистать..."};
// The listing pane names itself for assistive tools.
inline constexpr Control kMemo1{.name = "Memo1", .place = {0, 300, 556, 134}};
inline constexpr Control kStatusBar1{.name = "StatusBar1", .place = {0, 434, 556, 19}};

// Inside Panel1.
inline constexpr Control kBitBtn2{.name = "BitBtn2", .place = {4, 4, 25, 25},
                                  .hint = "Составить список", .picture = ":/ui/start.bmp"};
// Starts at 28 although BitBtn2 ends at 4 + 25 = 29, so the two share a one-pixel edge and read as
// a pair. BitBtn3 and BitBtn4 do the same at 80, after a gap of 3 pixels.
inline constexpr Control kBitBtn1{.name = "BitBtn1", .place = {28, 4, 25, 25},
                                  .hint = "Остановить перебор", .picture = ":/ui/stop.bmp"};
inline constexpr Control kBitBtn3{.name = "BitBtn3", .place = {56, 4, 25, 25},
                                  .hint = "Сохранить в файл", .picture = ":/ui/save.bmp"};
inline constexpr Control kBitBtn4{.name = "BitBtn4", .place = {80, 4, 25, 25},
                                  .hint = "Копировать в буфер", .picture = ":/ui/copy.bmp"};

// The pages of PageControl1.
inline constexpr Control kTabSheet1{.name = "TabSheet1", .text = "Общие"};
inline constexpr Control kTabSheet2{.name = "TabSheet2", .text = "Фильтрация"};

// On "Общие".
inline constexpr Control kGroupBox1{.name = "GroupBox1", .place = {8, 16, 217, 65},
                                    .text = "Сканировать"};
inline constexpr Control kGbResult{.name = "gbResult", .place = {8, 96, 217, 65},
                                   .text = "Вывод результата"};
inline constexpr Control kGbLevels{.name = "gbLevels", .place = {232, 16, 217, 65},
                                   .text = "Количество уровней вложения"};
inline constexpr Control kCheckBox1{.name = "CheckBox1", .place = {8, 16, 100, 17},
                                    .text = "Только папки", .hint = "Сканировать только папки"};
inline constexpr Control kCheckBox2{.name = "CheckBox2", .place = {8, 40, 100, 17},
                                    .text = "Только файлы", .hint = "Сканировать только файлы"};
// The second box of gbResult stands above the first.
inline constexpr Control kCheckBox9{.name = "CheckBox9", .place = {8, 40, 207, 17},
                                    .text = "Включать в список корневую папку"};
inline constexpr Control kCheckBox10{.name = "CheckBox10", .place = {8, 16, 201, 17},
                                     .text = "Удалять расширения файлов"};
inline constexpr Control kSpinEdit1{.name = "SpinEdit1", .place = {16, 27, 41, 22},
                                    .text = "1",
                                    .hint = "Количество уровней вложения сканирования"};
// Both ends are valid levels: 1 and 255 pass, 0 and 256 are out of range. The starting text of
// SpinEdit1 has to lie within them.
inline constexpr int kLevelsMin = 1;
inline constexpr int kLevelsMax = 255;

// On "Фильтрация".
inline constexpr Control kGroupBox2{.name = "GroupBox2", .place = {8, 72, 289, 123},
                                    .text = "Типы файлов"};
inline constexpr Control kRadioGroup1{.name = "RadioGroup1", .place = {8, 8, 289, 57},
                                      .text = "Отбор"};
inline constexpr Control kRadioButton1{.name = "RadioButton1", .place = {16, 24, 137, 17},
                                       .text = "Все файлы"};
inline constexpr Control kRadioButton2{.name = "RadioButton2", .place = {16, 40, 137, 17},
                                       .text = "Выбрать тип(ы) файлов"};
inline constexpr Control kListBox1{.name = "ListBox1", .place = {302, 13, 147, 180},
                                   .accessible_name = "Список расширений"};

// Inside GroupBox2.
inline constexpr Control kCheckBox3{.name = "CheckBox3", .place = {8, 16, 60, 17}, .text = ".mp3"};
// The captions of these six boxes are also data: the filter handlers add and delete list items by
// them, so the leading dot must stay. When mp3 is typed in Edit1 and not yet listed, Button3Click
// makes it .mp3, finds the box with that caption and checks it; a caption without the dot would
// not match.
inline constexpr Control kCheckBox5{.name = "CheckBox5", .place = {8, 40, 60, 17}, .text = ".avi"};
inline constexpr Control kCheckBox4{.name = "CheckBox4", .place = {8, 64, 60, 17}, .text = ".exe"};
inline constexpr Control kCheckBox6{.name = "CheckBox6", .place = {88, 16, 60, 17}, .text = ".wma"};
inline constexpr Control kCheckBox7{.name = "CheckBox7", .place = {88, 40, 60, 17}, .text = ".rm"};
inline constexpr Control kCheckBox8{.name = "CheckBox8", .place = {88, 64, 60, 17}, .text = ".com"};
/// Sized to its text from this place.
inline constexpr Control kLabel1{.name = "Label1", .place = {8, 80, 25, 13}, .text = "Свой"};
// The accessible name repeats the text of Label1, so the two change together.
inline constexpr Control kEdit1{.name = "Edit1", .place = {8, 96, 73, 21},
                                .hint = "Укажите свое расширение",
                                .accessible_name = "Свой"};
inline constexpr Control kButton3{.name = "Button3", .place = {88, 93, 73, 25},
                                  .text = "Добавить"};
inline constexpr Control kButton4{.name = "Button4", .place = {168, 93, 73, 25},
                                  .text = "Удалить", .hint = "Удалить выделенное расширение"};

// Main menu.
inline constexpr MenuItem kFile1{"File1", "Файл"};
inline constexpr MenuItem kBrowseForFolder1{"BrowseForFolder1", "Пролистать к папке..."};
// A dash stands for a separator, not a command; TMainForm keeps it as a plain QAction, as it does
// N3 and N4.
inline constexpr MenuItem kN6{"N6", "-"};
inline constexpr MenuItem kSaveDumpToFile1{"SaveDumpToFile1", "Сохранить дамп в файл..."};
// A command in spite of its name, which resembles those of the separators around it.
inline constexpr MenuItem kN1{"N1", "Копировать дамп в буфер обмена"};
inline constexpr MenuItem kCoverDisc1{"CoverDisc1", "Обложка диска..."};
inline constexpr MenuItem kCatalog1{"Catalog1", "Каталог дисков..."};
// Enabled by ShowCatalogState only when a source has been scanned and no scan is running.
inline constexpr MenuItem kAddToCatalog1{"AddToCatalog1", "Добавить в каталог"};
inline constexpr MenuItem kN3{"N3", "-"};
inline constexpr MenuItem kClose2{"Close2", "Закрыть"};
inline constexpr MenuItem kHelp1{"Help1", "Помощь"};
// Belongs to the help menu and closes nothing; the item that closes the window is Close2.
inline constexpr MenuItem kClose1{"Close1", "Справочная система"};
inline constexpr MenuItem kN4{"N4", "-"};
inline constexpr MenuItem kAboutTamberlo1{"AboutTamberlo1", "О программе Tamberlo"};

// Pop-up menu of ListBox1.
inline constexpr MenuItem kPopupMenu1{"PopupMenu1", ""};
// Runs the same handler as Button4, so with nothing selected it shows a message and deletes
// nothing.
inline constexpr MenuItem kN2{"N2", "Удалить выделенный"};
inline constexpr MenuItem kN5{"N5", "Очистить список"};

// Save dialog settings.
inline constexpr char kSaveFileName[] = "CD-R.txt";
// Written without a dot, unlike the extensions in the filter list. It agrees with the ending of
// kSaveFileName and with kSaveFilter, and the three should change together.
inline constexpr char kSaveDefaultExt[] = "txt";
inline constexpr char kSaveFilter[] = "*.txt";
// Counted from one: kSaveFilter holds a single pattern, and this selects it.
inline constexpr int kSaveFilterIndex = 1;
// A token between percent signs, not a path that can be opened as it stands.
inline constexpr char kSaveInitialDir[] = "%Desktop%";


/// Names the widget and sets its geometry, hint and accessible name from the definition.
void Place(QWidget* widget, const Control& control);

}  // namespace tamberlo::main_form_layout
