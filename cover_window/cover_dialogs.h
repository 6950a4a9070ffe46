// The cover window's questions to the user: which listing to open, where to
// save the PDF (with Qt's own question before a file is replaced), and the
// system print dialog. A test answers them through the window's seams, which
// also let it hold a save or print between two sheets.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>

class QPrinter;
class QWidget;

namespace tamberlo {

/// What the cover window asks the user through; each one left unset shows
/// the real dialog.
struct CoverFormSeams {
  /// Answers the file questions (save is true for the PDF, starting from
  /// suggested): the file chosen, empty when cancelled.
  std::function<QString(bool save, const QString& suggested)> ask_file = nullptr;
  /// Answers the print dialog for the printer: true to print.
  std::function<bool(QPrinter&)> ask_print = nullptr;
  /// Called on the save's or print's worker before it draws sheet number
  /// sheet, so that a test can hold it there.
  std::function<void(std::size_t sheet)> before_sheet = nullptr;
};

/// A saved listing to open; empty when cancelled.
QString AskListingToOpen(QWidget* parent, const CoverFormSeams& seams);
/// The PDF to save to, starting from suggested; empty when cancelled.
QString AskPdfToSave(QWidget* parent, const QString& suggested, const CoverFormSeams& seams);
/// The print dialog for printer; true when the user chose to print.
bool AskToPrint(QPrinter& printer, QWidget* parent, const CoverFormSeams& seams);

}  // namespace tamberlo
