// TPrinterCorrectionDialog: "Поправка принтера", the cover window's small
// dialog where a print queue's correction is set (offset in millimetres,
// scale in percent), tried on a check sheet, and stored for that queue.
#pragma once

#include <QDialog>

#include <string>

#include "cover/printer_calibration.h"
#include "cover_layout/sheets.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace tamberlo {

class TButton;

class TPrinterCorrectionDialog : public QDialog {
  Q_OBJECT
 public:
  /// Check sheets are printed on paper.
  TPrinterCorrectionDialog(cover::Paper paper, QWidget* parent);

  // Handlers.
  void cbPrinterChange();
  void btnCheckSheetClick();
  void btnSaveClick();

  /// The queue named in the printer field.
  std::string Queue() const;
  /// The correction as the fields hold it.
  cover::PrinterCalibration Calibration() const;

  // Controls.
  QLabel* lblPrinter = nullptr;
  QComboBox* cbPrinter = nullptr;
  QLabel* lblOffsetX = nullptr;
  QDoubleSpinBox* edtOffsetX = nullptr;
  QLabel* lblOffsetY = nullptr;
  QDoubleSpinBox* edtOffsetY = nullptr;
  QLabel* lblScaleX = nullptr;
  QDoubleSpinBox* edtScaleX = nullptr;
  QLabel* lblScaleY = nullptr;
  QDoubleSpinBox* edtScaleY = nullptr;
  TButton* btnCheckSheet = nullptr;
  TButton* btnSave = nullptr;
  TButton* btnCancel = nullptr;

 private:
  QDoubleSpinBox* NewField(double low, double high, const char* suffix, const char* name);
  void Show(const cover::PrinterCalibration& calibration);

  cover::Paper paper_;
};

}  // namespace tamberlo
