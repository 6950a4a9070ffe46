// The catalogue window's definition as data: each control's name, caption
// and accessible name. Laid out by Qt's layouts, so no caption is cut in
// any font; every access key is used once.
#pragma once

#include <QSize>

namespace tamberlo::catalog_form_layout {

// Holds the window's fixed texts as compile-time constants, from which controls and actions take
// their object names, captions and accessibility texts. An entry names the fields it needs and the
// others default to empty strings; designated initialisers must follow the order in which the
// fields are declared. Captions are UTF-8, and the letter after an ampersand is the access key.
// Some texts are just starting values that the window replaces as it works.
struct Control {
  // Has no default, so an entry that left it out would hold a null pointer. Keep it to plain
  // ASCII: NewAction makes the object name from it with fromLatin1.
  const char* name;
  const char* text = "";
  /// For controls whose caption does not name them (edits, lists, tables).
  const char* accessible_name = "";
  const char* description = "";
};

inline constexpr char kCaption[] = "Каталог дисков";
inline constexpr QSize kStartSize(960, 680);

inline constexpr Control kLblFind{.name = "lblFind", .text = "&Найти:"};
inline constexpr Control kEdtFind{.name = "edtFind",
                                  .accessible_name = "Найти",
                                  .description = "Часть имени файла или папки; поиск идёт по мере ввода"};
inline constexpr Control kChkPath{.name = "chkPath", .text = "Искать в &пути"};
inline constexpr Control kBtnFilters{.name = "btnFilters", .text = "&Фильтры"};
// The key is И, as Д already belongs to kLblOlder. A new caption needs a letter that no other
// caption here uses, which is often not its first.
inline constexpr Control kLblDisc{.name = "lblDisc", .text = "Д&иск:"};
inline constexpr Control kCbDisc{.name = "cbDisc", .accessible_name = "Диск"};
inline constexpr Control kLblMinSize{.name = "lblMinSize", .text = "Размер о&т:"};
inline constexpr Control kEdtMinSize{.name = "edtMinSize", .accessible_name = "Размер от",
                                     .description = "Например: 700 КБ, 1,5 МБ, 2 ГБ"};
inline constexpr Control kLblMaxSize{.name = "lblMaxSize", .text = "Разм&ер до:"};
inline constexpr Control kEdtMaxSize{.name = "edtMaxSize", .accessible_name = "Размер до",
                                     .description = "Например: 700 КБ, 1,5 МБ, 2 ГБ"};
inline constexpr Control kLblNewer{.name = "lblNewer", .text = "Изменён п&осле:"};
inline constexpr Control kEdtNewer{.name = "edtNewer", .accessible_name = "Изменён после",
                                   .description = "Дата: ДД.ММ.ГГГГ"};
inline constexpr Control kLblOlder{.name = "lblOlder", .text = "Изменён &до:"};
inline constexpr Control kEdtOlder{.name = "edtOlder", .accessible_name = "Изменён до",
                                   .description = "Дата: ДД.ММ.ГГГГ"};
inline constexpr Control kGridFound{.name = "gridFound", .accessible_name = "Найденные файлы"};
inline constexpr Control kLblCount{.name = "lblCount", .accessible_name = "Найдено"};
inline constexpr Control kLblDiscs{.name = "lblDiscs", .text = "Диски &каталога:"};
inline constexpr Control kListDiscs{.name = "listDiscs", .accessible_name = "Диски каталога"};
inline constexpr Control kLblTree{.name = "lblTree", .text = "Соде&ржимое диска:"};
inline constexpr Control kTreeDisc{.name = "treeDisc", .accessible_name = "Содержимое диска",
                                   .description = "Папки раскрываются стрелкой вправо или клавишей «+»"};
// A starting value: ShowTreeTotals later puts the full totals text in its place, so that a screen
// reader hears the figures.
inline constexpr Control kLblTreeTotals{.name = "lblTreeTotals", .accessible_name = "Итого"};
inline constexpr Control kBtnRename{.name = "btnRename", .text = "Переи&меновать..."};
inline constexpr Control kBtnRemove{.name = "btnRemove", .text = "&Удалить"};
inline constexpr Control kBtnAdd{.name = "btnAdd", .text = "Доб&авить диск..."};
inline constexpr Control kBtnCover{.name = "btnCover", .text = "О&бложка диска..."};
// This name stays while the work varies; ShowAddProgress puts the current step into the bar's
// format and its accessible description.
inline constexpr Control kProgress{.name = "barProgress", .accessible_name = "Добавление диска"};
inline constexpr Control kBtnStop{.name = "btnStop", .text = "&Стоп"};
inline constexpr Control kBtnClose{.name = "btnClose", .text = "&Закрыть"};

// Menu items of a result and of the disc's tree; the shortcuts are the
// table's and the tree's own keys.
inline constexpr Control kActShowInTree{.name = "actShowInTree", .text = "Показать в дереве диска"};
inline constexpr Control kActCopyPath{.name = "actCopyPath", .text = "Копировать путь"};
inline constexpr Control kActFoundCover{.name = "actFoundCover", .text = "Обложка диска..."};
// Same caption as kActCopyPath but a different object name, because the table and the tree each
// own an action for copying.
inline constexpr Control kActTreeCopyPath{.name = "actTreeCopyPath", .text = "Копировать путь"};
inline constexpr Control kActTreeCopyList{.name = "actTreeCopyList", .text = "Копировать список"};
inline constexpr Control kActTreeCover{.name = "actTreeCover", .text = "Обложка диска..."};

// The order must match the texts DiscsRead gives each row: name, date added, file count, size. Its
// tooltip with the exact size is set on column 3, the last one here.
inline constexpr const char* kDiscColumns[] = {"Название", "Добавлен", "Файлов", "Размер"};
// ShowDiscChoice puts this first in the disc filter, without a disc number.
inline constexpr char kAllDiscs[] = "Все диски";

}  // namespace tamberlo::catalog_form_layout
