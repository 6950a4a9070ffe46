// TMemo: the read-only listing pane. It draws its MemoModel (any number of
// lines, bytes unchanged) and feeds it keys and clicks; it draws only what is
// on screen, so a million lines keep it fast.
#pragma once

#include <QAbstractScrollArea>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/pane/memo_model.h"

namespace tamberlo {

class TMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent);
  ~TMemo() override;

  /// The Listing's line operations; every line is stored exactly as added
  /// (the separator line LF CR included) and shown as one line of its own.
  /// Add leaves the view where it is; scroll bars follow within a frame.
  void Add(std::string_view line, LineKind kind);
  void Add(std::string_view line) { Add(line, KindOfText(line)); }
  void Clear();
  std::size_t Count() const;
  std::string Line(std::size_t index) const;  ///< throws ERangeError outside 0..Count()-1
  LineKind Kind(std::size_t index) const;     ///< throws ERangeError outside 0..Count()-1
  /// Every line followed by CR LF, the last one too.
  std::string Text() const;

  void SelectAll();
  /// Puts the selection, as the whole text's bytes, on the clipboard; an
  /// empty selection leaves the clipboard as it was.
  void CopyToClipboard();
  /// The selected text (lines joined with CR LF); empty when nothing is selected.
  std::string SelectedText() const;

  /// What the pane shows; change it through the pane, which repaints and
  /// tells a screen reader.
  const MemoModel& Model() const { return *model_; }
  /// Places anchor and caret, as a drag of the mouse would.
  void Select(MemoPos anchor, MemoPos caret);
  /// Moves the caret there, selecting nothing, and scrolls it into view.
  void PutCaret(MemoPos pos);
  /// Scrolls so that the place is in view, its row at the top if it was not.
  void ScrollTo(MemoPos pos);
  /// The place nearest to a viewport point (a gap between characters).
  MemoPos PosAt(QPoint point) const;
  /// The character under a viewport point: the place just before it.
  MemoPos CharacterAt(QPoint point) const;
  /// The box of the character after pos (a space's width past a row's end),
  /// in viewport coordinates.
  QRect CharacterBox(MemoPos pos) const;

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
  int LineHeight() const;
  int VisibleRows() const;
  int TextLeft() const;  ///< viewport x of column 0
  void MoveCaret(MemoPos pos, bool extend);
  bool MoveByKey(QKeyEvent* event);
  void EnsureCaretVisible();
  void Refresh();  ///< scroll-bar ranges after lines came or went
  void WidenTo(int text_width);
  void RestartBlink();
  void AutoScroll();

  std::unique_ptr<MemoModel> model_;
  struct View;
  std::unique_ptr<View> view_;
};

}  // namespace tamberlo
