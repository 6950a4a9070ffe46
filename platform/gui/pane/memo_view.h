// TMemo's view state, shared by its drawing (memo.cc) and input (memo_input.cc)
// halves; what it shows, the caret and the selection included, is its MemoModel.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPoint>
#include <QString>
#include <cstddef>

#include "platform/gui/pane/memo.h"

namespace tamberlo {

struct TMemo::View {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  int wanted_x = -1;  ///< content x that Up and Down keep; -1: the caret's own
  int content_width = 0;  ///< widest line measured so far, in pixels; never shrinks until Clear
  std::size_t measured_longest = kNone;  ///< the line with the most bytes, once measured
  std::size_t shown_rows = 0;  ///< Rows() at the last Refresh
  bool refresh_queued = false;  ///< one queued Refresh serves a whole batch of Add
  QBasicTimer refresh;  ///< runs the queued Refresh
  QElapsedTimer since_refresh;  ///< Refresh runs at most once a frame while lines pour in
  bool caret_shown = true;  ///< blink phase
  bool dragging = false;
  QPoint drag_point;  ///< last mouse position of a drag, viewport coordinates
  QBasicTimer blink;
  QBasicTimer auto_scroll;
  std::size_t announced_rows = 0;  ///< lines a screen reader has been told of
  QBasicTimer announce;  ///< tells it of the lines of a whole batch of Add at once
};

/// Left edge of shown column `column`, in pixels from the text's start.
inline int XOfColumn(const QFontMetrics& metrics, const QString& text, int column) {
  return column <= 0 ? 0 : metrics.horizontalAdvance(text.left(column));
}

/// The column whose left edge lies nearest to x; never inside a surrogate pair.
int ColumnAtX(const QFontMetrics& metrics, const QString& text, int x);

}  // namespace tamberlo
