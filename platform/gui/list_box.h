// TListBox: an unsorted, single-selection list of byte strings.
#pragma once

#include <QListWidget>
#include <string>

namespace tamberlo {

class TListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TListBox(QWidget* parent);
  int Count() const;
  std::string Item(int index) const;  ///< throws ERangeError outside 0..Count()-1
  /// Appends at the end; the item keeps its bytes and is shown as UTF-8.
  void Add(const std::string& item);
  /// Deleting the selected item leaves no item selected; an index outside the list does nothing.
  void Delete(int index);
  void Clear();
  /// Every item followed by CR LF; empty for an empty list.
  std::string Text() const;
  /// The selected item's index, or -1.
  int ItemIndex() const;
  /// Selects the item; an index outside the list selects none.
  void SetItemIndex(int index);
};

}  // namespace tamberlo
