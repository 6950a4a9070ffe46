// Where the pieces of a disc cover sit on a sheet of office paper, for each
// kind of case, and the marks that guide the scissors and the folds.
#pragma once

#include <array>
#include <vector>

#include "cover_layout/geometry.h"

namespace tamberlo::cover {

enum class Paper { kA4, kLetter, kLegal };

/// What the cover is for: a jewel case (front insert and tray card), a slim
/// case (the front insert alone), a DVD keep case (one wrap-around sheet),
/// or the disc's own face (a round label).
enum class CoverCase { kJewel, kSlim, kDvd, kLabel };

struct PaperSize {
  double width = 0;
  double height = 0;
};

/// The paper upright.
PaperSize SizeOf(Paper paper);
/// The paper as a case prints on it: a DVD cover goes across the sheet.
PaperSize SheetOf(Paper paper, CoverCase cover_case);
/// Whether the case's first sheet fits inside the paper's printable area.
bool CaseFits(CoverCase cover_case, Paper paper);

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

/// A DVD keep case's cover, laid flat with its outside up: the back, the
/// spine, then the front, left to right.
constexpr double kDvdWidth = 273;
constexpr double kDvdHeight = 183;
constexpr double kDvdPanel = 129.5;
constexpr double kDvdSpine = 14;
/// A disc label: its outer and centre-hole diameters, and the distances of
/// the two labels' centres from the top left of an A4 two-up label sheet.
constexpr double kLabelOuter = 117;
constexpr double kLabelHole = 41;
constexpr double kLabelCentreX = 105;
constexpr double kLabelCentreY[2] = {79.9, 218.3};

/// The first sheet of a jewel case: the front insert above the tray card,
/// both centred.
struct CoverFrame {
  Rect front;
  Rect tray;
  Rect left_spine;
  Rect right_spine;
  Rect back;  ///< the tray card between its spines
};

CoverFrame CoverFrameOn(PaperSize paper);

/// The first sheet of a slim case: the front insert where a booklet sheet's
/// first page sits.
Rect SlimFrontOn(PaperSize paper);

struct DvdFrame {
  Rect cover;  ///< the whole wrap-around sheet
  Rect back;
  Rect spine;
  Rect front;
};

/// The DVD cover centred on the (landscape) paper.
DvdFrame DvdFrameOn(PaperSize paper);

/// The centres of the two labels on a label sheet: where A4 label sheets put
/// them, and on other paper at the same offsets from the sheet's centre.
std::array<Point, 2> LabelCentresOn(PaperSize paper);

/// A sheet of booklet pages: two squares one above the other, centred.
std::array<Rect, 2> BookletFrameOn(PaperSize paper);

/// Eight short lines that continue the piece's edges outwards from each of
/// its corners.
std::vector<Segment> CropMarks(const Rect& piece);
/// The same marks cut short where they would reach into the paper's border
/// that printers leave blank.
std::vector<Segment> CropMarksOn(const Rect& piece, PaperSize paper);

}  // namespace tamberlo::cover
