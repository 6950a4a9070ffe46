#include "platform/gui/picker/file_kind_icons.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace tamberlo {

namespace {

class KindOnlyProvider : public QAbstractFileIconProvider {
 public:
  // The icons are made here, on the GUI thread; the dialog's file-information
  // thread only copies them.
  KindOnlyProvider()
      : folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
        file_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
        drive_(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)) {}

  QIcon icon(IconType type) const override {
    switch (type) {
      case Folder: return folder_;
      case File: return file_;
      default: return drive_;
    }
  }

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return drive_;
    return info.isDir() ? folder_ : file_;
  }

  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QStringLiteral("Папка") : QStringLiteral("Файл");
  }

 private:
  const QIcon folder_;
  const QIcon file_;
  const QIcon drive_;
};

}  // namespace

QAbstractFileIconProvider* FileKindIconProvider() {
  // Lives as long as the program: a dialog's background thread may still be
  // asking it while the dialog goes away.
  static KindOnlyProvider* const provider = new KindOnlyProvider;
  return provider;
}

}  // namespace tamberlo
