// SheetAdjust: how a cover's sheets are put on the paper, the same for the
// PDF, the preview and the printer.
#pragma once

#include "cover_layout/geometry.h"

namespace tamberlo::cover {

/// How the sheets are put on the paper for one printer: scaled about the
/// sheet's top-left corner, then shifted; outline draws the edges of disc
/// labels for paper that is not cut already.
struct SheetAdjust {
  Point offset;  ///< millimetres right and down
  Point scale{1, 1};
  bool outline = false;
};

}  // namespace tamberlo::cover
