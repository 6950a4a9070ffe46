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
  /// Add leaves the view where it is; scroll bars follow within a frame.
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  friend class MemoAccessible;
  friend struct MemoAnnounce;
  struct Pos;
  std::size_t Rows() const;
  QString RowText(std::size_t row) const;
  int LineHeight() const;
  int VisibleRows() const;
  int TextLeft() const;  ///< viewport x of column 0
  Pos PosAt(QPoint point) const;
  void MoveCaret(Pos pos, bool extend);
  void Select(Pos anchor, Pos caret);
  bool MoveByKey(QKeyEvent* event);
  void EnsureCaretVisible();
  void Refresh();  ///< scroll-bar ranges after lines came or went
  void WidenTo(int text_width);
  void RestartBlink();
  void AutoScroll();

  std::unique_ptr<LineStore> lines_;
  struct View;
  std::unique_ptr<View> view_;
};

}  // namespace tamberlo
