/*
 * Works out, in millimetres from the sheet's top left, where each piece of a cover lies and where
 * its crop marks run. SheetOf gives the sheet as the case uses it, and the frame functions centre
 * their pieces on whatever size they are handed, without checking that they fit; CaseFits answers
 * that for a DVD cover.
 */
#include "cover_layout/sheets.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamberlo::cover {

PaperSize SizeOf(Paper paper) {
  switch (paper) {
    case Paper::kLetter: return {215.9, 279.4};
    case Paper::kLegal: return {215.9, 355.6};
    case Paper::kA4: break;
  }
  return {210, 297};
}

PaperSize SheetOf(Paper paper, CoverCase cover_case) {
  PaperSize size = SizeOf(paper);
  if (cover_case == CoverCase::kDvd) std::swap(size.width, size.height);
  return size;
}

bool CaseFits(CoverCase cover_case, Paper paper) {
  if (cover_case != CoverCase::kDvd) return true;
  // A4 on its side leaves 284.3 by 197.3 inside the margins, enough for 273 by 183; Letter leaves
  // just 266.7 across, so it fails.
  const PaperSize sheet = SheetOf(paper, cover_case);
  return kDvdWidth <= sheet.width - 2 * kPrinterMargin &&
         kDvdHeight <= sheet.height - 2 * kPrinterMargin;
}

CoverFrame CoverFrameOn(PaperSize paper) {
  // The two pieces and their gap are centred as one block: on A4, (297 - 250) / 2 = 23.5.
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

Rect SlimFrontOn(PaperSize paper) { return BookletFrameOn(paper)[0]; }

DvdFrame DvdFrameOn(PaperSize paper) {
  DvdFrame frame;
  // Needs the sheet already turned, as SheetOf returns it. The two panels and the spine, 129.5 +
  // 14 + 129.5, must add up to kDvdWidth, or the front would not end at the cover's edge.
  frame.cover = {(paper.width - kDvdWidth) / 2, (paper.height - kDvdHeight) / 2, kDvdWidth,
                 kDvdHeight};
  const Rect& cover = frame.cover;
  frame.back = {cover.x, cover.y, kDvdPanel, kDvdHeight};
  frame.spine = {frame.back.Right(), cover.y, kDvdSpine, kDvdHeight};
  frame.front = {frame.spine.Right(), cover.y, kDvdPanel, kDvdHeight};
  return frame;
}

std::array<Point, 2> LabelCentresOn(PaperSize paper) {
  const PaperSize a4 = SizeOf(Paper::kA4);
  // Either shift may be negative: Letter gives 2.95 and -8.8, so the first centre moves to 107.95,
  // 71.1.
  const double dx = (paper.width - a4.width) / 2, dy = (paper.height - a4.height) / 2;
  return {Point{kLabelCentreX + dx, kLabelCentreY[0] + dy},
          Point{kLabelCentreX + dx, kLabelCentreY[1] + dy}};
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
      // Exact comparison works here because x is a copy of one of the two edges; the sign points
      // away from the piece.
      const double out_x = x == piece.x ? -1 : 1;
      const double out_y = y == piece.y ? -1 : 1;
      marks.push_back({{x + out_x * kMarkGap, y}, {x + out_x * (kMarkGap + kMarkLength), y}});
      marks.push_back({{x, y + out_y * kMarkGap}, {x, y + out_y * (kMarkGap + kMarkLength)}});
    }
  }
  return marks;
}

// A mark that would reach into the border keeps its 2 mm gap from the
// corner and loses its far end; one with no room left at all is dropped.
std::vector<Segment> CropMarksOn(const Rect& piece, PaperSize paper) {
  const Rect printable = Rect{0, 0, paper.width, paper.height}.Inset(kPrinterMargin);
  std::vector<Segment> marks;
  for (Segment mark : CropMarks(piece)) {
    const Point& from = mark.from;
    if (from.x < printable.x || from.x > printable.Right() || from.y < printable.y ||
        from.y > printable.Bottom())
      continue;
    // The start is inside the border and the mark runs along one axis, so clamping shortens it
    // without tilting it.
    mark.to.x = std::clamp(mark.to.x, printable.x, printable.Right());
    mark.to.y = std::clamp(mark.to.y, printable.y, printable.Bottom());
    // One of the two differences is 0, so the sum is the length. A DVD cover on A4 starts at 12:
    // its left marks run from 10 to 6.35 and stay, 3.65 long.
    if (std::abs(mark.to.x - from.x) + std::abs(mark.to.y - from.y) >= 1) marks.push_back(mark);
  }
  return marks;
}

}  // namespace tamberlo::cover
