// The page a cover's sheets are drawn on, the same for the PDF and the
// printer: the paper, turned across for a DVD cover, with no margins, so
// that the sheets are drawn at the paper's own millimetres.
#pragma once

#include <QPageLayout>

#include "cover_layout/sheets.h"

namespace tamberlo::cover {

QPageLayout CoverPageLayout(Paper paper, CoverCase cover_case);

}  // namespace tamberlo::cover
