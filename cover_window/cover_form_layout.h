// The cover window's definition as data: each control's name, caption and
// accessible name, the choices of its lists and its notes. The window is
// laid out by Qt's layouts, so that no caption is cut in any font.
#pragma once

#include <QSize>

#include "cover_layout/sheets.h"

namespace tamberlo::cover_form_layout {

struct Control {
  const char* name;
  const char* text = "";
  /// For controls whose caption does not name them (edits, lists, the preview).
  const char* accessible_name = "";
};

template <typename Value>
struct Choice {
  const char* caption;
  Value value;
};

inline constexpr char kCaption[] = "Обложка диска";
inline constexpr QSize kStartSize(860, 600);

inline constexpr Control kLblTitle{.name = "lblTitle", .text = "&Название:"};
inline constexpr Control kEdtTitle{.name = "edtTitle", .accessible_name = "Название"};
inline constexpr Control kLblCase{.name = "lblCase", .text = "&Футляр:"};
inline constexpr Control kCbCase{.name = "cbCase", .accessible_name = "Футляр"};
inline constexpr Control kLblPaper{.name = "lblPaper", .text = "&Бумага:"};
inline constexpr Control kCbPaper{.name = "cbPaper", .accessible_name = "Бумага"};
inline constexpr Control kLblNote{.name = "lblNote"};
inline constexpr Control kBtnOpenList{.name = "btnOpenList", .text = "&Открыть список..."};
inline constexpr Control kBtnSavePdf{.name = "btnSavePdf", .text = "&Сохранить в PDF..."};
inline constexpr Control kBtnPrint{.name = "btnPrint", .text = "&Печать..."};
inline constexpr Control kBtnCorrection{.name = "btnCorrection",
                                        .text = "Попр&авка принтера..."};
inline constexpr Control kPbOutput{.name = "pbOutput", .accessible_name = "Ход сохранения или печати"};
inline constexpr Control kBtnCancelOutput{.name = "btnCancelOutput", .text = "Отмена"};
inline constexpr Control kBtnClose{.name = "btnClose", .text = "&Закрыть"};
inline constexpr Control kPreview1{.name = "Preview1", .accessible_name = "Предпросмотр обложки"};
inline constexpr Control kBtnPrevSheet{.name = "btnPrevSheet", .text = "П&редыдущий лист"};
inline constexpr Control kLblSheet{.name = "lblSheet"};
inline constexpr Control kBtnNextSheet{.name = "btnNextSheet", .text = "С&ледующий лист"};

inline constexpr Choice<cover::CoverCase> kCases[] = {
    {"Коробка CD (jewel case)", cover::CoverCase::kJewel},
    {"Тонкая коробка CD (slim case)", cover::CoverCase::kSlim},
    {"Коробка DVD", cover::CoverCase::kDvd},
    {"Наклейка на диск", cover::CoverCase::kLabel},
};
inline constexpr Choice<cover::Paper> kPapers[] = {
    {"A4 (210 × 297 мм)", cover::Paper::kA4},
    {"Letter (216 × 279 мм)", cover::Paper::kLetter},
    {"Legal (216 × 356 мм)", cover::Paper::kLegal},
};

// What the bar says while a cover is saved or printed.
inline constexpr char kLayingOut[] = "Раскладка листов...";
inline constexpr char kSaving[] = "Сохранение: лист %v из %m";
inline constexpr char kPrinting[] = "Печать: лист %v из %m";
inline constexpr char kHandingOver[] = "Передача принтеру...";

// Notes under the settings.
inline constexpr char kEmptyNote[] = "Список пуст: на обложке только название.";
inline constexpr char kScanningNote[] =
    "Список ещё составляется: на обложке то, что в нём есть сейчас.";
inline constexpr char kDvdOnLetterNote[] =
    "Обложка DVD не помещается на бумаге Letter в поля принтера: выберите A4 или Legal.";

}  // namespace tamberlo::cover_form_layout
