// The folder field and the rule by which it counts as holding a folder that
// a scan can start from. The rule differs by platform because paths do.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/gui/controls.h"

namespace tamberlo {

/// Windows: the text contains a drive colon anywhere ("E:\", "C:\Music";
/// a network path "\\server\share" has none and does not count).
bool HoldsFolderWindows(const QString& text);
/// Linux: the text is an absolute path, i.e. begins with "/".
bool HoldsFolderPosix(const QString& text);

/// The rule of the platform the program is built for.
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
