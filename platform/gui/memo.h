// TMemo: the read-only listing pane. It holds any number of lines, bytes
// unchanged, and draws only what is on screen, so a million lines keep it fast.
#pragma once

#include <QAbstractScrollArea>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tamberlo {

class LineStore;

class TMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent);
  ~TMemo() override;

  /// The Listing's line operations; every line is stored exactly as added
  /// (the separator line LF CR included) and shown as one line of its own.
  void Add(std::string_view line);
  void Clear();
  std::size_t Count() const;
  std::string Line(std::size_t index) const;  ///< throws ERangeError outside 0..Count()-1
  /// Every line followed by CR LF, the last one too.
  std::string Text() const;

  void SelectAll();
  /// Puts the selection, as the whole text's bytes, on the clipboard; an
  /// empty selection leaves the clipboard as it was.
  void CopyToClipboard();
  /// The selected text (lines joined with CR LF); empty when nothing is selected.
  std::string SelectedText() const;

 private:
  std::unique_ptr<LineStore> lines_;
  struct View;
  std::unique_ptr<View> view_;
};

}  // namespace tamberlo
