#include "platform/gui/file_dialog_setup.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include "platform/gui/picker/file_kind_icons.h"

namespace tamberlo {

namespace {

// Qt's file model words sizes ("84 bytes") and dates by the system locale,
// which under LANG=C is English whatever the interface speaks. This view of
// it words them by the default locale, set to the interface's language at
// start-up; the model's own data (sorting, the file's path) is untouched.
class DefaultLocaleFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case kSizeColumn:
        if (files->isDir(source)) break;
        return QLocale().formattedDataSize(files->size(source));
      case kDateColumn: {
        const QDateTime modified = files->lastModified(source);
        if (!modified.isValid()) break;
        return QLocale().toString(modified, QLocale::ShortFormat);
      }
      default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;
};

}  // namespace

void SetUpFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setProxyModel(new DefaultLocaleFileColumns(&dialog));
  dialog.setIconProvider(FileKindIconProvider());
  dialog.setSizeGripEnabled(true);
}

}  // namespace tamberlo
