#include "cover_window/cover_dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/gui/file_dialog_setup.h"

namespace tamberlo {
namespace {

std::function<QString(bool, const QString&)>& FileHook() {
  static std::function<QString(bool, const QString&)> hook;
  return hook;
}

std::function<bool(QPrinter&)>& PrintHook() {
  static std::function<bool(QPrinter&)> hook;
  return hook;
}

// Qt's own widget dialog, set up as for the listing.
QString AskFile(QWidget* parent, bool save, const QString& suggested) {
  if (FileHook()) return FileHook()(save, suggested);
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilters({QStringLiteral("PDF (*.pdf)")});
    dialog.selectFile(suggested);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Списки (*.txt)"), QStringLiteral("Все файлы (*)")});
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

QString AskListingToOpen(QWidget* parent) { return AskFile(parent, false, QString()); }

QString AskPdfToSave(QWidget* parent, const QString& suggested) {
  return AskFile(parent, true, suggested);
}

bool AskToPrint(QPrinter& printer, QWidget* parent) {
  if (PrintHook()) return PrintHook()(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowModality(Qt::ApplicationModal);
  // The cover's sheets are whole pages: no range or selection to print.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  return dialog.exec() == QDialog::Accepted;
}

void SetFileQuestionHookForTesting(std::function<QString(bool, const QString&)> hook) {
  FileHook() = std::move(hook);
}

void SetPrintDialogHookForTesting(std::function<bool(QPrinter&)> hook) {
  PrintHook() = std::move(hook);
}

}  // namespace tamberlo
