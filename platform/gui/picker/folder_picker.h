// The folder picker: the folder tree under an instruction text, with OK and
// Cancel, titled "Обзор папок". It is a window of its own, not modal to any other, so
// the main window keeps working while it is open; BrowseForFolder still does
// not return before it closes.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "platform/gui/picker/folder_tree_model.h"

class QTreeView;

namespace tamberlo {


/// The tree starts at an item standing for the computer, opened to show the
/// places below it; it shows folders only and leaves hidden ones (names
/// beginning with ".") out, as the scan does.
class TFolderPickerDialog : public QDialog {
  Q_OBJECT
 public:
  /// source lists the tree's folders; empty, the file system's without
  /// images. volumes gives the mounted volumes among the places; empty, the system's.
  explicit TFolderPickerDialog(const QString& instruction, FolderSource source = {},
                               const VolumeSource& volumes = {}, QWidget* parent = nullptr);

  /// The selected folder's absolute path in the file system's bytes (no
  /// trailing "/" but for "/" itself); nothing when no folder with a path is
  /// selected, the computer itself included.
  std::optional<QByteArray> ChosenFolder() const;

  QTreeView* Tree() const { return tree_; }
  TFolderTreeModel* Model() const { return model_; }

 private:
  TFolderTreeModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
};

/// Opens a new picker at the top of its tree and waits for it to close:
/// the chosen folder's path (the file system's bytes) after OK, nothing after
/// Cancel, after closing the window, or after OK without a folder chosen.
/// While one is open, raises it and returns nothing at once.
/// source and volumes are as for TFolderPickerDialog.
std::optional<QByteArray> BrowseForFolder(const QString& instruction, FolderSource source = {},
                                          const VolumeSource& volumes = {});

/// Answers in place of the folder picker, which is then not shown (tests):
/// what BrowseForFolder would return.
using FolderPickerAnswer = std::function<std::optional<QByteArray>()>;

}  // namespace tamberlo
