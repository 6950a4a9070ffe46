/*
 * Gives back a folder's original bytes while the field still shows the text decoded from them.
 */
#include "platform/gui/folder_field.h"

#include <QFile>

namespace tamberlo {

bool HoldsFolder(const QString& text) { return text.startsWith(u'/'); }

TFolderEdit::TFolderEdit(const QString& text, QWidget* parent) : TEdit(text, parent) {}

void TFolderEdit::SetFolder(const QByteArray& path) {
  // Both fields are set before setText, whose change signal may lead to a Folder() call.
  folder_ = path;
  shown_ = QFile::decodeName(path);
  setText(shown_);
}

QByteArray TFolderEdit::Folder() const {
  return text() == shown_ && !shown_.isEmpty() ? folder_ : QFile::encodeName(text());
}

}  // namespace tamberlo
