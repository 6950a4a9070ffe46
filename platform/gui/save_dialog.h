// TSaveDialog: the save-file dialog component. It keeps its settings and the
// file chosen last between runs of Execute.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tamberlo {

class TSaveDialog;

/// Answers for the dialog in place of the user (tests): sets what the dialog
/// would and returns whether it was OK.
using SaveDialogAnswer = std::function<bool(TSaveDialog&)>;

class TSaveDialog : public QObject {
  Q_OBJECT
 public:
  /// answer, when set, takes the place of the dialog in every Execute.
  explicit TSaveDialog(QObject* parent, SaveDialogAnswer answer = {});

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

 private:
  const SaveDialogAnswer answer_;
};

}  // namespace tamberlo
