// The extension filter list: six preset check boxes, a custom extension typed
// in Edit1, and the list box that holds the extensions a filtered scan keeps.
// A text is "in the list" when it equals an item without regard to letter
// case, as the scan compares extensions: .rm is added beside .rmvb, while
// .MP3 beside .mp3 is not, since it would let nothing more through.
#include <QString>
#include <array>
#include <string>

#include "platform/core/letter_case.h"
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

/// The index of the item equal to text without regard to case, or -1. No two
/// items are equal so.
int IndexOfIgnoringCase(const TListBox& list, const std::string& text) {
  for (int i = 0; i < list.Count(); ++i)
    if (SameIgnoringCase(list.Item(i), text)) return i;
  return -1;
}

/// The preset whose caption is text without regard to case, or null.
TCheckBox* PresetFor(const TMainForm& form, const std::string& text) {
  for (TCheckBox* box : Presets(form))
    if (SameIgnoringCase(Caption(box), text)) return box;
  return nullptr;
}

}  // namespace

void TMainForm::ToggleExtension(const std::string& extension, bool checked) {
  const int index = IndexOfIgnoringCase(*ListBox1, extension);
  if (checked) {
    if (index < 0) ListBox1->Add(extension);
    return;
  }
  // Only the item of this very extension goes: a user's .rmvb stays for .rm.
  if (index < 0) return;
  ListBox1->Delete(index);
  // Drawn now, not at the next paint event: this runs nested inside other
  // handlers (unchecking a preset from "Удалить" or "Очистить список"), and
  // the list must look as it is before they go on.
  ListBox1->viewport()->repaint();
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
  if (IndexOfIgnoringCase(*ListBox1, text) >= 0) return;
  ListBox1->Add(text);
  // A preset's own extension, in any case, checks the preset; its handler
  // then finds the text just appended and appends nothing.
  if (TCheckBox* box = PresetFor(*this, text)) box->SetChecked(true);
}

void TMainForm::Button4Click() {
  const int index = ListBox1->ItemIndex();
  if (index < 0) {
    ShowMessage(QStringLiteral("Список расширений пуст или не выбрано расширение"));
    return;
  }
  // A preset's item is removed by unchecking the preset: its handler deletes
  // the item equal to its caption, which is this one.
  TCheckBox* const box = PresetFor(*this, ListBox1->Item(index));
  if (box != nullptr && box->Checked()) {
    box->SetChecked(false);
  } else {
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
