// The folder field and the rule by which it counts as holding a folder that
// a scan can start from.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/gui/controls.h"

namespace tamberlo {

/// The text is an absolute path, i.e. begins with "/": the program's
/// counterpart of a drive colon.
bool HoldsFolder(const QString& text);

/// An edit that shows a folder's path and keeps the path's bytes beside what
/// it shows: a name that is no valid UTF-8 shows with replacement characters,
/// and would no longer name the folder if read back from the text.
class TFolderEdit : public TEdit {
  Q_OBJECT
 public:
  TFolderEdit(const QString& text, QWidget* parent);
  /// Shows the path and keeps its bytes.
  void SetFolder(const QByteArray& path);
  /// The bytes of the path shown; for a text set any other way, the text
  /// encoded as file names are.
  QByteArray Folder() const;

 private:
  /// The path SetFolder was given last and the text it showed for it.
  QByteArray folder_;
  QString shown_;
};

}  // namespace tamberlo
