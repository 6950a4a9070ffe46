/*
 * Puts the cover window's questions to the user and hands the answers back as plain values. The
 * two file questions share AskFile, which differs only in the dialog's mode, filters and starting
 * name, while printing has its own dialog. Each question first looks for a seam and, finding one,
 * builds no dialog at all.
 */
#include "cover_window/cover_dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/gui/file_dialog_setup.h"

namespace tamberlo {
namespace {

// Qt's own widget dialog, set up as for the listing.
QString AskFile(QWidget* parent, bool save, const QString& suggested, const CoverFormSeams& seams) {
  if (seams.ask_file) return seams.ask_file(save, suggested);
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt adds this to a typed name that has no suffix, so "cover" comes back as "cover.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilters({QStringLiteral("PDF (*.pdf)")});
    dialog.selectFile(suggested);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Списки (*.txt)"), QStringLiteral("Все файлы (*)")});
  }
  // Cancelling and accepting with nothing selected both end as an empty string, the one value
  // callers test for.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

QString AskListingToOpen(QWidget* parent, const CoverFormSeams& seams) {
  return AskFile(parent, false, QString(), seams);
}

QString AskPdfToSave(QWidget* parent, const QString& suggested, const CoverFormSeams& seams) {
  return AskFile(parent, true, suggested, seams);
}

bool AskToPrint(QPrinter& printer, QWidget* parent, const CoverFormSeams& seams) {
  if (seams.ask_print) return seams.ask_print(printer);
  // The dialog writes the user's choices into printer itself, so the caller reads the queue or
  // output file from there afterwards.
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowModality(Qt::ApplicationModal);
  // The cover's sheets are whole pages: no range or selection to print.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tamberlo
