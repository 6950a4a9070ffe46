/*
 * Checks the geometry of the printed sheets: where the pieces lie on A4 and Letter, how crop marks
 * surround a piece, and whether a long listing's sheets stay printable. The first two tests call
 * the frame and mark functions directly, while the last lays out a whole cover and compares its
 * first sheet with the same frame. Two helpers decide whether a mark meets a piece and whether a
 * point lies inside the printer's margins.
 */
#include "cover_layout/sheets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cover_layout/cover_layout.h"

namespace tamberlo::cover {
namespace {

// Sorts the mark's ends first, as it may run either way, and compares inclusively, so a mark that
// merely meets an edge already touches.
bool Touches(const Segment& mark, const Rect& piece) {
  const double left = std::min(mark.from.x, mark.to.x), right = std::max(mark.from.x, mark.to.x);
  const double top = std::min(mark.from.y, mark.to.y), bottom = std::max(mark.from.y, mark.to.y);
  return right >= piece.x && left <= piece.Right() && bottom >= piece.y && top <= piece.Bottom();
}

bool WithinPrintableArea(const Point& p, const PaperSize& paper) {
  return p.x >= kPrinterMargin && p.y >= kPrinterMargin && p.x <= paper.width - kPrinterMargin &&
         p.y <= paper.height - kPrinterMargin;
}

TEST(SheetsTest, PiecesHaveTheirSizesAndSitCentredOnEveryPaper) {
  for (const Paper paper : {Paper::kA4, Paper::kLetter}) {
    const PaperSize size = SizeOf(paper);
    const CoverFrame frame = CoverFrameOn(size);
    EXPECT_EQ(frame.front.width, 120);
    EXPECT_EQ(frame.front.height, 120);
    EXPECT_EQ(frame.tray.width, 150);
    EXPECT_EQ(frame.tray.height, 118);
    EXPECT_DOUBLE_EQ(frame.front.x + 60, size.width / 2);
    EXPECT_DOUBLE_EQ(frame.tray.x + 75, size.width / 2);
    // The space above the front equals the space under the tray, which centres the pair
    // vertically.
    EXPECT_DOUBLE_EQ(frame.front.y, size.height - frame.tray.Bottom());
    EXPECT_EQ(frame.left_spine.x, frame.tray.x);
    EXPECT_EQ(frame.left_spine.width, 6.5);
    EXPECT_EQ(frame.right_spine.Right(), frame.tray.Right());
    EXPECT_EQ(frame.right_spine.width, 6.5);
    // What the two spines leave of the tray: 150 - 2 * 6.5 = 137.
    EXPECT_EQ(frame.back.width, 137);
    const auto booklet = BookletFrameOn(size);
    EXPECT_EQ(booklet[0].width, 120);
    EXPECT_EQ(booklet[1].height, 120);
    EXPECT_DOUBLE_EQ(booklet[0].y, size.height - booklet[1].Bottom());
  }
  // A4 is 297 high. Front 120, gap 12 and tray 118 take 250, and half of the remaining 47 is 23.5;
  // the tray then starts at 23.5 + 120 + 12 = 155.5.
  EXPECT_DOUBLE_EQ(CoverFrameOn(SizeOf(Paper::kA4)).front.y, 23.5);
  EXPECT_DOUBLE_EQ(CoverFrameOn(SizeOf(Paper::kA4)).tray.y, 155.5);
}

TEST(SheetsTest, CropMarksContinueTheEdgesOutwardsFromEveryCorner) {
  const Rect piece{10, 20, 120, 118};
  const std::vector<Segment> marks = CropMarks(piece);
  ASSERT_EQ(marks.size(), 8u);
  for (const Segment& mark : marks) {
    const bool horizontal = mark.from.y == mark.to.y;
    const bool vertical = mark.from.x == mark.to.x;
    ASSERT_NE(horizontal, vertical);
    if (horizontal) {
      EXPECT_TRUE(mark.from.y == piece.y || mark.from.y == piece.Bottom());
      // Measured from the mark's start, so each mark must begin at the end nearer the piece: 2
      // away from the corner, then 5 long.
      const double near = std::min(std::abs(mark.from.x - piece.x), std::abs(mark.from.x - piece.Right()));
      EXPECT_EQ(near, 2);
      EXPECT_EQ(std::abs(mark.to.x - mark.from.x), 5);
    } else {
      EXPECT_TRUE(mark.from.x == piece.x || mark.from.x == piece.Right());
      const double near = std::min(std::abs(mark.from.y - piece.y), std::abs(mark.from.y - piece.Bottom()));
      EXPECT_EQ(near, 2);
      EXPECT_EQ(std::abs(mark.to.y - mark.from.y), 5);
    }
    // The distances above are absolute and would also accept a mark drawn inwards, such as x 12 to
    // 17 along the top edge; this check rules that out.
    EXPECT_FALSE(Touches(mark, piece));
  }
}

// An office printer leaves a border unprinted; nothing of the cover may fall
// there, and no mark may reach into a piece, where it would be printed on it.
TEST(SheetsTest, EverySheetPrintsWholeAndItsMarksStayOffThePieces) {
  // Enough lines to spill past the cover sheet, so that the loop also sees the sheets that follow
  // it.
  std::vector<ListingLine> lines(3000, {"a name", LineKind::kName});
  const MeasureText measure = [](std::string_view text, double size, bool) {
    return text.size() * size * 0.2;
  };
  for (const Paper paper : {Paper::kA4, Paper::kLetter}) {
    const CoverLayout layout = LayOutCover(lines, "DISC", paper, measure);
    ASSERT_GT(layout.sheets.size(), 2u);
    for (const Sheet& sheet : layout.sheets) {
      EXPECT_EQ(sheet.crop_marks.size(), 8 * sheet.pieces.size());
      for (const Segment& mark : sheet.crop_marks) {
        EXPECT_TRUE(WithinPrintableArea(mark.from, layout.paper));
        EXPECT_TRUE(WithinPrintableArea(mark.to, layout.paper));
        // Tested against every piece of the sheet, since a mark may run towards a neighbour: marks
        // under the front reach 7 down into the gap of 12 above the tray.
        for (const Rect& piece : sheet.pieces) EXPECT_FALSE(Touches(mark, piece));
      }
    }
    const Sheet& cover = layout.sheets[0];
    const CoverFrame frame = CoverFrameOn(layout.paper);
    ASSERT_EQ(cover.fold_lines.size(), 2u);
    // Folds lie on the inner edges of the spines; on A4 the tray starts at 30, so they are at 36.5
    // and 173.5.
    EXPECT_EQ(cover.fold_lines[0].from.x, frame.tray.x + 6.5);
    EXPECT_EQ(cover.fold_lines[1].from.x, frame.tray.Right() - 6.5);
    for (const Segment& fold : cover.fold_lines) {
      EXPECT_EQ(fold.from.x, fold.to.x);
      EXPECT_EQ(fold.from.y, frame.tray.y);
      EXPECT_EQ(fold.to.y, frame.tray.Bottom());
    }
  }
}

}  // namespace
}  // namespace tamberlo::cover
