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
  void Add(const std::string& item);
  void Delete(int index);
  void Clear();
  /// Every item followed by CR LF; empty for an empty list.
  std::string Text() const;
  /// The selected item's index, or -1.
  int ItemIndex() const;
  void SetItemIndex(int index);
};

}  // namespace tamberlo
