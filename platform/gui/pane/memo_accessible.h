// The listing pane for assistive technology: a read-only multi-line text
// whose offsets count the shown characters, rows joined with "\n", answered
// from the line store without building the whole text.
#pragma once

#include "platform/gui/pane/memo.h"

namespace tamberlo {

/// Registers the pane's accessible interface with Qt; once per process.
void InstallMemoAccessible();

/// What the pane tells a screen reader; each does nothing while none listens.
struct MemoAnnounce {
  /// Lines added since the last announcement, as one inserted text.
  static void Inserted(TMemo& memo);
  /// Every announced line, just before the pane drops them.
  static void Removing(TMemo& memo);
  /// The caret or the selection moved away from old_caret / old_anchor.
  static void CaretMoved(TMemo& memo, const TMemo::Pos& old_caret, const TMemo::Pos& old_anchor);
};

}  // namespace tamberlo
