// The extension filter list: six preset check boxes, a custom extension typed
// in Edit1, and the list box that holds the extensions a filtered scan keeps.
// A text "occurs in the list" when it is a substring of the list's whole
// text, so an extension inside a longer item (.rm in .rmvb) counts as listed.
#include <QString>
#include <array>
#include <string>

#include "platform/core/strings.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/list_box.h"
#include "ui/main_form.h"

namespace tamberlo {

namespace {

/// The presets in the order "Добавить", "Удалить" and "Очистить список" visit them.
std::array<TCheckBox*, 6> Presets(const TMainForm& form) {
  return {form.CheckBox3, form.CheckBox4, form.CheckBox5,
          form.CheckBox6, form.CheckBox7, form.CheckBox8};
}

std::string Caption(const TCheckBox* box) { return box->text().toUtf8().toStdString(); }

}  // namespace

void TMainForm::ToggleExtension(const std::string& extension, bool checked) {
  if (checked) {
    // Pos of anything in an empty text is 0, so an empty list always takes it.
    if (Pos(extension, ListBox1->Text()) == 0) ListBox1->Add(extension);
    return;
  }
  // The first item containing the extension goes, which need not equal it.
  for (int i = 0; i < ListBox1->Count(); ++i) {
    if (Pos(extension, ListBox1->Item(i)) > 0) {
      ListBox1->Delete(i);
      // Drawn now, not at the next paint event: this runs nested inside other
      // handlers (unchecking a preset from "Удалить" or "Очистить список"),
      // and the list must look as it is before they go on.
      ListBox1->viewport()->repaint();
      return;
    }
  }
}

void TMainForm::CheckBox3Click() { ToggleExtension(Caption(CheckBox3), CheckBox3->Checked()); }
void TMainForm::CheckBox4Click() { ToggleExtension(Caption(CheckBox4), CheckBox4->Checked()); }
void TMainForm::CheckBox5Click() { ToggleExtension(Caption(CheckBox5), CheckBox5->Checked()); }
void TMainForm::CheckBox6Click() { ToggleExtension(Caption(CheckBox6), CheckBox6->Checked()); }
void TMainForm::CheckBox7Click() { ToggleExtension(Caption(CheckBox7), CheckBox7->Checked()); }
void TMainForm::CheckBox8Click() { ToggleExtension(Caption(CheckBox8), CheckBox8->Checked()); }

void TMainForm::Button3Click() {
  std::string text = Edit1->text().toUtf8().toStdString();
  if (text.empty()) {
    ShowMessage(QStringLiteral("Введите расширение"));
    return;
  }
  const char first = LowerCase(text.substr(0, 1))[0];
  if (first >= 'a' && first <= 'z') {
    text = "." + text;
    Edit1->setText(QString::fromUtf8(text));
  } else if (text[0] != '.') {
    ShowMessage(QStringLiteral("Неверное расширение"));
    SetFocusTo(Edit1);
    return;
  }
  if (Pos(text, ListBox1->Text()) > 0) return;
  ListBox1->Add(text);
  // A preset's own extension checks the preset; its handler then finds the
  // text just appended and appends nothing.
  for (TCheckBox* box : Presets(*this)) {
    if (Caption(box) == text) {
      box->SetChecked(true);
      break;
    }
  }
}

void TMainForm::Button4Click() {
  const int index = ListBox1->ItemIndex();
  if (index < 0) {
    ShowMessage(QStringLiteral("Список расширений пуст или не выбрано расширение"));
    return;
  }
  const std::string item = ListBox1->Item(index);
  bool preset_item = false;
  // A preset's item is removed by unchecking the preset: its handler deletes
  // the first item containing the extension, which is this one.
  for (TCheckBox* box : Presets(*this)) {
    if (Caption(box) == item) {
      box->SetChecked(false);
      preset_item = true;
      break;
    }
  }
  if (!preset_item) {
    ListBox1->Delete(index);
    // Drawn now, like a deletion by a preset.
    ListBox1->viewport()->repaint();
  }
  ListBox1->SetItemIndex(-1);
}

void TMainForm::N5Click() {
  ListBox1->Clear();
  for (TCheckBox* box : Presets(*this)) box->SetChecked(false);
  // At start the list is usable while Edit1 is not; the list is cleared all the same.
  if (Edit1->isEnabled() && Edit1->isVisible()) SetFocusTo(Edit1);
}

}  // namespace tamberlo
