#include "platform/gui/save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/gui/file_dialog_setup.h"

namespace tamberlo {

TSaveDialog::TSaveDialog(QObject* parent, SaveDialogAnswer answer)
    : QObject(parent), answer_(std::move(answer)) {}

QStringList TSaveDialog::NameFilters(const QString& filter) {
  // The text alternates description and pattern. A pattern list separated by
  // ";" becomes Qt's "description (p1 p2)". A description left without a
  // pattern ("*.txt" alone) is handed over as it is, which Qt then reads as
  // its own pattern: the dialog lists the files that match the description.
  QStringList entries;
  if (filter.isEmpty()) return entries;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    if (i + 1 < parts.size() && !parts[i + 1].isEmpty()) {
      QString patterns = parts[i + 1];
      patterns.replace(u';', u' ');
      entries.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    } else {
      entries.append(parts[i]);
    }
  }
  return entries;
}

bool TSaveDialog::Execute() {
  if (answer_) return answer_(*this);

  // Parented to the active window only so that it opens centred over it; the
  // modality is the application's, so the About window is blocked too.
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setWindowModality(Qt::ApplicationModal);
  // Qt's own dialog asks, in the application's language, before an existing
  // file is replaced; "No" returns to the dialog.
  SetUpFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(DefaultExt);
  const QStringList filters = NameFilters(Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
  }
  // Relative, as given: a folder of that name under the current folder. Where
  // none exists the dialog stays in the folder it would open anyway.
  if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
  // A full path (a file chosen before) takes the dialog to its folder.
  dialog.selectFile(FileName);

  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  // Qt answers relative to a relative starting folder ("%Desktop%/name.txt");
  // the full path is what the next run must find, whatever the current folder is then.
  FileName = QFileInfo(chosen.first()).absoluteFilePath();
  return true;
}

}  // namespace tamberlo
