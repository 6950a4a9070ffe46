// TSaveDialog: the save-file dialog component. It keeps its settings and the
// file chosen last between runs of Execute.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tamberlo {

class TSaveDialog : public QObject {
  Q_OBJECT
 public:
  explicit TSaveDialog(QObject* parent);

  QString FileName;      ///< pre-filled name; after OK the full path chosen
  QString DefaultExt;    ///< without the dot; appended to a name typed without an extension
  QString Filter;        ///< description|pattern pairs separated by "|"
  int FilterIndex = 1;
  QString InitialDir;    ///< handed to the dialog unchanged

  /// Runs the dialog modal to the whole application. True on OK (FileName
  /// then holds the full path); false on Cancel, FileName unchanged.
  bool Execute();

  /// The file-type entries of the dialog for a Filter text, in order.
  static QStringList NameFilters(const QString& filter);

  /// Tests: when set, Execute asks the hook instead of showing a dialog.
  static void SetExecuteHookForTesting(std::function<bool(TSaveDialog&)> hook);
};

}  // namespace tamberlo
