// The option controls constrain one another: "Только папки" and "Только
// файлы" exclude each other, the radio buttons switch the file-type controls,
// and the level control warns about a value outside its range. Enabling,
// disabling, hiding or showing never changes a control's value.
#include <QGroupBox>
#include <QTabWidget>
#include <array>
#include <cstdint>

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/list_box.h"
#include "platform/gui/page_control.h"
#include "platform/gui/spin_edit.h"
#include "ui/main_form.h"

namespace tamberlo {

namespace {

constexpr int kFilterPage = 1;

/// The controls the radio buttons switch, in the order they switch them.
std::array<QWidget*, 11> FileTypeControls(const TMainForm& form) {
  return {form.GroupBox2, form.CheckBox3, form.CheckBox4, form.CheckBox5,
          form.CheckBox6, form.CheckBox7, form.CheckBox8, form.Button3,
          form.Button4,   form.Edit1,     form.ListBox1};
}

}  // namespace

void TMainForm::CheckBox1Click() {
  if (CheckBox1->Checked()) {
    // Runs CheckBox2Click at once when "Только файлы" was checked.
    CheckBox2->SetChecked(false);
    TabSheet2->setEnabled(false);
    // The active page stays "Общие", the page this box is on.
    PageControl1->SetTabVisible(kFilterPage, false);
    CheckBox10->setEnabled(false);
  } else {
    PageControl1->SetTabVisible(kFilterPage, true);
    TabSheet2->setEnabled(true);
    CheckBox10->setEnabled(true);
  }
}

void TMainForm::CheckBox2Click() {
  if (CheckBox2->Checked()) {
    // Runs CheckBox1Click at once when "Только папки" was checked.
    CheckBox1->SetChecked(false);
    CheckBox9->setEnabled(false);
  } else {
    CheckBox9->setEnabled(true);
  }
}

void TMainForm::RadioButton1Click() {
  for (QWidget* control : FileTypeControls(*this)) control->setEnabled(false);
}

void TMainForm::RadioButton2Click() {
  for (QWidget* control : FileTypeControls(*this)) control->setEnabled(true);
}

void TMainForm::SpinEdit1Exit() {
  // The control corrects its text to the nearer bound after this returns.
  const std::int32_t levels = SpinEdit1->Value();
  if (levels > SpinEdit1->MaxValue() || levels < SpinEdit1->MinValue())
    ShowMessage(QStringLiteral("Неверное значение параметра"));
}

}  // namespace tamberlo
