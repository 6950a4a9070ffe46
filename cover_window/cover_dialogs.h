// The cover window's questions to the user: which listing to open, where to
// save the PDF (with Qt's own question before a file is replaced), and the
// system print dialog. Tests answer them through hooks instead.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace tamberlo {

/// A saved listing to open; empty when cancelled.
QString AskListingToOpen(QWidget* parent);
/// The PDF to save to, starting from suggested; empty when cancelled.
QString AskPdfToSave(QWidget* parent, const QString& suggested);
/// The print dialog for printer; true when the user chose to print.
bool AskToPrint(QPrinter& printer, QWidget* parent);

/// Tests: when set, the file questions ask the hook (save is true for the
/// PDF) instead of showing a dialog.
void SetFileQuestionHookForTesting(std::function<QString(bool save, const QString& suggested)> hook);
/// Tests: when set, AskToPrint asks the hook instead of showing the dialog.
void SetPrintDialogHookForTesting(std::function<bool(QPrinter&)> hook);

}  // namespace tamberlo
