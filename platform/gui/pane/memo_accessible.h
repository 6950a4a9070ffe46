// The listing pane for assistive technology: a read-only multi-line text
// whose offsets count the shown characters, rows joined with "\n", answered
// from the pane's model without building the whole text.
#pragma once

#include <cstddef>

#include "platform/gui/pane/memo.h"

namespace tamberlo {

/// Registers the pane's accessible interface with Qt; once per process.
void InstallMemoAccessible();

/// What the pane tells a screen reader; each does nothing while none listens.
struct MemoAnnounce {
  /// The rows from `first` on, as one inserted text.
  static void Inserted(TMemo& memo, std::size_t first);
  /// The first `rows` rows, just before the pane drops them.
  static void Removing(TMemo& memo, std::size_t rows);
  /// The caret or the selection moved away from old_caret / old_anchor.
  static void CaretMoved(TMemo& memo, MemoPos old_caret, MemoPos old_anchor);
};

}  // namespace tamberlo
