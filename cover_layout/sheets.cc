#include "cover_layout/sheets.h"

namespace tamberlo::cover {

PaperSize SizeOf(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{210, 297} : PaperSize{215.9, 279.4};
}

CoverFrame CoverFrameOn(PaperSize paper) {
  const double top = (paper.height - (kFrontSide + kPieceGap + kTrayHeight)) / 2;
  CoverFrame frame;
  frame.front = {(paper.width - kFrontSide) / 2, top, kFrontSide, kFrontSide};
  frame.tray = {(paper.width - kTrayWidth) / 2, frame.front.Bottom() + kPieceGap, kTrayWidth,
                kTrayHeight};
  const Rect& tray = frame.tray;
  frame.left_spine = {tray.x, tray.y, kSpineWidth, tray.height};
  frame.right_spine = {tray.Right() - kSpineWidth, tray.y, kSpineWidth, tray.height};
  frame.back = {tray.x + kSpineWidth, tray.y, tray.width - 2 * kSpineWidth, tray.height};
  return frame;
}

std::array<Rect, 2> BookletFrameOn(PaperSize paper) {
  const double x = (paper.width - kFrontSide) / 2;
  const double top = (paper.height - (2 * kFrontSide + kPieceGap)) / 2;
  return {Rect{x, top, kFrontSide, kFrontSide},
          Rect{x, top + kFrontSide + kPieceGap, kFrontSide, kFrontSide}};
}

std::vector<Segment> CropMarks(const Rect& piece) {
  std::vector<Segment> marks;
  for (const double x : {piece.x, piece.Right()}) {
    for (const double y : {piece.y, piece.Bottom()}) {
      const double out_x = x == piece.x ? -1 : 1;
      const double out_y = y == piece.y ? -1 : 1;
      marks.push_back({{x + out_x * kMarkGap, y}, {x + out_x * (kMarkGap + kMarkLength), y}});
      marks.push_back({{x, y + out_y * kMarkGap}, {x, y + out_y * (kMarkGap + kMarkLength)}});
    }
  }
  return marks;
}

}  // namespace tamberlo::cover
