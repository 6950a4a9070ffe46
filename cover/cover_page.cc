/*
 * Builds a full-page layout from paper and case; any paper but Letter and Legal becomes A4.
 */
#include "cover/cover_page.h"

#include <QPageSize>

namespace tamberlo::cover {

QPageLayout CoverPageLayout(Paper paper, CoverCase cover_case) {
  const QPageSize::PageSizeId id = paper == Paper::kLetter  ? QPageSize::Letter
                                   : paper == Paper::kLegal ? QPageSize::Legal
                                                            : QPageSize::A4;
  const QPageLayout::Orientation orientation =
      cover_case == CoverCase::kDvd ? QPageLayout::Landscape : QPageLayout::Portrait;
  QPageLayout layout(QPageSize(id), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // The paint rectangle is then the whole sheet, so the painter's origin is the paper's own
  // corner.
  layout.setMode(QPageLayout::FullPageMode);
  return layout;
}

}  // namespace tamberlo::cover
