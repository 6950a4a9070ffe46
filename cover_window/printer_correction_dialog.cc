/*
 * Lets the user pick or type a print queue and edit its offset and scale. Whenever the queue name
 * changes, the correction stored for it is loaded into the fields. The check sheet is printed with
 * the fields' values without storing them; saving stores them under the current name and closes
 * the dialog.
 */
#include "cover_window/printer_correction_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>

#include "cover/cover_pdf.h"
#include "cover/cover_printer.h"
#include "platform/core/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"

namespace tamberlo {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The ampersand in a caption makes a shortcut that moves the focus to buddy, so the field has to
// exist before its label.
QLabel* NewLabel(const char* caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(Text(caption), parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TPrinterCorrectionDialog::TPrinterCorrectionDialog(cover::Paper paper, QWidget* parent)
    : QDialog(parent), paper_(paper) {
  setObjectName(QStringLiteral("PrinterCorrectionDialog"));
  setWindowTitle(Text("Поправка принтера"));
  // A queue may be named by hand: the print server need not list it now.
  cbPrinter = new QComboBox(this);
  cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
  cbPrinter->setAccessibleName(Text("Принтер"));
  cbPrinter->setEditable(true);
  // Keeps a name typed by hand out of the list when Enter is pressed.
  cbPrinter->setInsertPolicy(QComboBox::NoInsert);
  cbPrinter->addItems(QPrinterInfo::availablePrinterNames());
  // Set before the signal is connected, so the first load comes from the explicit call at the end
  // of the constructor.
  cbPrinter->setCurrentText(QPrinterInfo::defaultPrinterName());
  const double mm = cover::kLargestOffsetMm;
  edtOffsetX = NewField(-mm, mm, " мм", "Сдвиг по X");
  edtOffsetY = NewField(-mm, mm, " мм", "Сдвиг по Y");
  edtScaleX = NewField(cover::kSmallestScalePercent, cover::kLargestScalePercent, " %", "Масштаб по X");
  edtScaleY = NewField(cover::kSmallestScalePercent, cover::kLargestScalePercent, " %", "Масштаб по Y");
  lblPrinter = NewLabel("&Принтер:", cbPrinter, this);
  lblOffsetX = NewLabel("&Сдвиг по X, мм:", edtOffsetX, this);
  lblOffsetY = NewLabel("Сд&виг по Y, мм:", edtOffsetY, this);
  lblScaleX = NewLabel("&Масштаб по X, %:", edtScaleX, this);
  lblScaleY = NewLabel("Мас&штаб по Y, %:", edtScaleY, this);
  btnCheckSheet = new TButton(Text("&Напечатать лист проверки"), this);
  btnSave = new TButton(Text("Со&хранить"), this);
  btnCancel = new TButton(Text("&Отмена"), this);

  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(lblPrinter, cbPrinter);
  form->addRow(lblOffsetX, edtOffsetX);
  form->addRow(lblOffsetY, edtOffsetY);
  form->addRow(lblScaleX, edtScaleX);
  form->addRow(lblScaleY, edtScaleY);
  column->addLayout(form);
  column->addWidget(btnCheckSheet);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnSave);
  row->addWidget(btnCancel);
  column->addLayout(row);

  btnCheckSheet->OnClick = [this] { btnCheckSheetClick(); };
  btnSave->OnClick = [this] { btnSaveClick(); };
  btnCancel->OnClick = [this] { reject(); };
  // Fires for typing as well as picking, so the fields are reloaded at each change of the text.
  connect(cbPrinter, &QComboBox::currentTextChanged, this,
          [this] { RunHandlerInsideQt([this] { cbPrinterChange(); }); });
  // Needs the four fields and btnSave, so it comes after they are made.
  cbPrinterChange();
}

// The field belongs to the dialog. Its range and single decimal bind values set by code too:
// setValue clamps and rounds them.
QDoubleSpinBox* TPrinterCorrectionDialog::NewField(double low, double high, const char* suffix,
                                                   const char* name) {
  auto* field = new QDoubleSpinBox(this);
  field->setRange(low, high);
  field->setDecimals(1);
  field->setSingleStep(0.1);
  field->setSuffix(Text(suffix));
  field->setAccessibleName(Text(name));
  return field;
}

// Spaces at the ends are dropped, so "laser " and "laser" load and store the same correction.
std::string TPrinterCorrectionDialog::Queue() const {
  return cbPrinter->currentText().trimmed().toStdString();
}

// The order matters: offset before scale, and x before y within each.
cover::PrinterCalibration TPrinterCorrectionDialog::Calibration() const {
  return {{edtOffsetX->value(), edtOffsetY->value()}, {edtScaleX->value(), edtScaleY->value()}};
}

// What Calibration() returns afterwards may differ slightly from the argument: a stored 1.234 is
// held as 1.2, and a value out of range becomes the nearest limit.
void TPrinterCorrectionDialog::Show(const cover::PrinterCalibration& calibration) {
  edtOffsetX->setValue(calibration.offset.x);
  edtOffsetY->setValue(calibration.offset.y);
  edtScaleX->setValue(calibration.scale.x);
  edtScaleY->setValue(calibration.scale.y);
}

// Replaces whatever the fields held, so edits not yet saved are lost when the name changes. A
// blank name cannot be saved under.
void TPrinterCorrectionDialog::cbPrinterChange() {
  Show(cover::StoredCalibration(Queue()));
  btnSave->setEnabled(!Queue().empty());
}

// The sheet goes out with the correction the fields hold now, so that the
// user sees what it does before storing it.
void TPrinterCorrectionDialog::btnCheckSheetClick() {
  std::string error;
  // The sheet is laid out for the paper given to the constructor and adjusted by the fields'
  // values, not the stored ones.
  if (!cover::PrintCover(cover::MeasuredCalibration(paper_), paper_, "Лист проверки", Queue(),
                         cover::AdjustOf(Calibration()), error))
    throw Exception("Не удалось напечатать лист проверки на принтере «" + Queue() + "».");
}

// The button is disabled for a blank name, but this handler is public and may be called directly,
// so it checks again.
void TPrinterCorrectionDialog::btnSaveClick() {
  if (Queue().empty()) return;
  cover::StoreCalibration(Queue(), Calibration());
  accept();
}

}  // namespace tamberlo
