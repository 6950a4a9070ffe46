// PaintSheet: one laid-out sheet drawn with QPainter, the same for the PDF
// and the preview images.
#pragma once

#include "cover_layout/cover_layout.h"

class QPainter;

namespace tamberlo::cover {

/// Draws sheet on the painter's device, whose resolution sets the scale.
void PaintSheet(QPainter& painter, const Sheet& sheet);

}  // namespace tamberlo::cover
