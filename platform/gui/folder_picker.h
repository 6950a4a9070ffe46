// The folder picker: the file system's folder tree under an instruction text,
// with OK and Cancel. It is a window of its own, not modal to any other, so
// the main window keeps working while it is open; BrowseForFolder still does
// not return before it closes.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QFileSystemModel;
class QTreeView;

namespace tamberlo {

/// The tree starts at "/", shows folders only and leaves hidden ones (names
/// beginning with ".") out, as the scan does.
class TFolderPickerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TFolderPickerDialog(const QString& instruction, QWidget* parent = nullptr);

  /// The selected folder's absolute path, as the file system spells it (no
  /// trailing "/" but for "/" itself); nothing when no folder with a path is selected.
  std::optional<QString> ChosenFolder() const;

  QTreeView* Tree() const { return tree_; }
  QFileSystemModel* Model() const { return model_; }

 private:
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
};

/// Opens a new picker at the top of its tree and waits for it to close:
/// the chosen folder's path after OK, nothing after Cancel, after closing the
/// window, or after OK without a folder chosen.
std::optional<QString> BrowseForFolder(const QString& instruction);

/// Tests: while set, BrowseForFolder shows nothing and returns what the
/// answer returns. An empty function restores the real picker.
void SetFolderPickerAnswerForTesting(std::function<std::optional<QString>()> answer);

}  // namespace tamberlo
