// Where the pieces of a jewel-case cover sit on a sheet of office paper, and
// the marks that guide the scissors and the folds.
#pragma once

#include <array>
#include <vector>

#include "cover_layout/geometry.h"

namespace tamberlo::cover {

enum class Paper { kA4, kLetter };

struct PaperSize {
  double width = 0;
  double height = 0;
};

PaperSize SizeOf(Paper paper);

/// The front insert and a booklet page are squares of this side.
constexpr double kFrontSide = 120;
/// The tray card, spines included, and the width of each of its two spines.
constexpr double kTrayWidth = 150;
constexpr double kTrayHeight = 118;
constexpr double kSpineWidth = 6.5;
/// Room between two pieces on one sheet: their crop marks must not reach
/// into each other.
constexpr double kPieceGap = 12;
/// A crop mark starts this far from the corner it marks, so that a slightly
/// off cut leaves no line on the piece, and runs on for kMarkLength.
constexpr double kMarkGap = 2;
constexpr double kMarkLength = 5;
/// A quarter inch: the widest border that office printers leave unprinted.
constexpr double kPrinterMargin = 6.35;

/// The first sheet: the front insert above the tray card, both centred.
struct CoverFrame {
  Rect front;
  Rect tray;
  Rect left_spine;
  Rect right_spine;
  Rect back;  ///< the tray card between its spines
};

CoverFrame CoverFrameOn(PaperSize paper);

/// A sheet of booklet pages: two squares one above the other, centred.
std::array<Rect, 2> BookletFrameOn(PaperSize paper);

/// Eight short lines that continue the piece's edges outwards from each of
/// its corners.
std::vector<Segment> CropMarks(const Rect& piece);

}  // namespace tamberlo::cover
