#include "cover_layout/cover_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <string>
#include <vector>

#include "cover_layout/label_ring.h"
#include "tests/sample_disc.h"

namespace tamberlo::cover {
namespace {

// Every character half an em wide, bold ones a tenth wider: enough like a
// real font for the layout, and exact.
double FakeWidth(std::string_view text, double size_pt, bool bold) {
  double characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters * size_pt * 0.5 * kMmPerPoint * (bold ? 1.1 : 1.0);
}

const MeasureText kMeasure = FakeWidth;

/// count name lines "name00001", "name00002", ... in blocks of block_size
/// under a header, each block ended by a separator; block_size 0: no blocks.
std::vector<ListingLine> Listing(int count, int block_size = 0) {
  std::vector<ListingLine> lines;
  for (int i = 1; i <= count; ++i) {
    if (block_size > 0 && (i - 1) % block_size == 0)
      lines.push_back({"FOLDER" + std::to_string(i), LineKind::kHeader});
    char name[16];
    std::snprintf(name, sizeof name, "name%05d", i);
    lines.push_back({name, LineKind::kName});
    if (block_size > 0 && i % block_size == 0) lines.push_back({"", LineKind::kSeparator});
  }
  return lines;
}

std::vector<const PlacedRun*> ListingRuns(const CoverLayout& layout) {
  std::vector<const PlacedRun*> runs;
  for (const Sheet& sheet : layout.sheets)
    for (const PlacedRun& run : sheet.runs)
      if (run.line != kTitleRun && !run.continued) runs.push_back(&run);
  return runs;
}

bool Inside(const Rect& box, const Rect& area) {
  constexpr double kSlack = 1e-9;
  return box.x >= area.x - kSlack && box.y >= area.y - kSlack &&
         box.Right() <= area.Right() + kSlack && box.Bottom() <= area.Bottom() + kSlack;
}

// What every layout must hold: each line exactly once and in order, on a
// sheet whose pieces hold its box, bold for headers only, its text whole or
// cut to a start that fits its box.
void ExpectEveryLineOnce(const std::vector<ListingLine>& lines, const CoverLayout& layout) {
  const std::vector<const PlacedRun*> runs = ListingRuns(layout);
  ASSERT_EQ(runs.size(), lines.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const PlacedRun& run = *runs[i];
    const ListingLine& line = lines[i];
    ASSERT_EQ(run.line, i);
    EXPECT_EQ(run.bold, line.kind == LineKind::kHeader) << i;
    EXPECT_EQ(run.size_pt, layout.size_pt);
    EXPECT_EQ(run.rotation, 0);
    EXPECT_LE(FakeWidth(run.text, run.size_pt, run.bold), run.box_width + 1e-9) << i;
    if (run.cut) {
      // Cut at its end, or (a header cut like another) in its middle.
      const std::size_t ellipsis = run.text.find("…");
      ASSERT_NE(ellipsis, std::string::npos) << run.text;
      const std::string start = run.text.substr(0, ellipsis);
      const std::string end = run.text.substr(ellipsis + std::string("…").size());
      EXPECT_FALSE(start.empty());
      EXPECT_TRUE(line.text.starts_with(start)) << run.text;
      EXPECT_TRUE(line.text.ends_with(end)) << run.text;
      EXPECT_TRUE(end.empty() || run.bold) << run.text;
    } else {
      EXPECT_EQ(run.text, line.text) << i;
    }
  }
}

// Each box lies on one piece of its sheet, inside the cut lines, clear of
// the spines; no two boxes of a sheet overlap.
void ExpectBoxesOnThePieces(const CoverLayout& layout) {
  const CoverFrame frame = CoverFrameOn(layout.paper);
  for (std::size_t s = 0; s < layout.sheets.size(); ++s) {
    const Sheet& sheet = layout.sheets[s];
    std::vector<Rect> boxes;
    for (const PlacedRun& run : sheet.runs) {
      if (run.line == kTitleRun) continue;
      const Rect box{run.origin.x, run.origin.y, run.box_width, run.box_height};
      const bool placed = s == 0 ? Inside(box, frame.front) || Inside(box, frame.back)
                                 : Inside(box, sheet.pieces[0]) ||
                                       (sheet.pieces.size() > 1 && Inside(box, sheet.pieces[1]));
      EXPECT_TRUE(placed) << "sheet " << s << " line " << run.line;
      for (const Rect& other : boxes) {
        const bool apart = box.Right() <= other.x + 1e-9 || other.Right() <= box.x + 1e-9 ||
                           box.Bottom() <= other.y + 1e-9 || other.Bottom() <= box.y + 1e-9;
        EXPECT_TRUE(apart) << "sheet " << s << " line " << run.line;
      }
      if (box.height > 0) boxes.push_back(box);
    }
  }
}

// A header stays in one column with the first line it heads.
void ExpectNoHeaderEndsAColumn(const std::vector<ListingLine>& lines, const CoverLayout& layout) {
  const std::vector<const PlacedRun*> runs = ListingRuns(layout);
  int headers = 0;
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    if (lines[i].kind != LineKind::kHeader || lines[i + 1].kind == LineKind::kSeparator) continue;
    ++headers;
    EXPECT_EQ(runs[i + 1]->origin.x, runs[i]->origin.x) << i;
    EXPECT_NEAR(runs[i + 1]->origin.y, runs[i]->origin.y + runs[i]->box_height, 1e-9) << i;
  }
  EXPECT_EQ(headers > 0, lines.size() > 1 && lines[0].kind == LineKind::kHeader);
}

TEST(LayOutCoverTest, ChoosesTheLargestSizeThenTheFewestColumns) {
  struct Row {
    int names;
    int block_size;
    double size_pt;
    int columns;
    int booklet_pages;
  };
  // At 9 pt the front below its title holds 27 lines to a column and the
  // back 28; at 5 pt, 49 and 51.
  const Row rows[] = {
      {0, 0, 9, 1, 0},       {1, 0, 9, 1, 0},       {12, 4, 9, 1, 0},  {55, 0, 9, 1, 0},
      {56, 0, 9, 2, 0},      {110, 0, 9, 2, 0},     {111, 0, 9, 3, 0}, {220, 0, 9, 4, 0},
      {221, 0, 8.5, 4, 0},   {300, 0, 6.5, 4, 0},   {300, 9, 5.5, 4, 0},
      {400, 0, 5, 4, 0},     {401, 0, 5, 4, 1},     {400 + 208, 0, 5, 4, 1},
      {400 + 209, 0, 5, 4, 2}, {5000, 20, 5, 4, 25},   {3000, 7, 5, 4, 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.names << " names in blocks of " << row.block_size);
    const std::vector<ListingLine> lines = Listing(row.names, row.block_size);
    const CoverLayout layout = LayOutCover(lines, "DISC", Paper::kA4, kMeasure);
    EXPECT_EQ(layout.size_pt, row.size_pt);
    EXPECT_EQ(layout.columns, row.columns);
    EXPECT_EQ(layout.booklet_pages, row.booklet_pages);
    EXPECT_EQ(layout.sheets.size(), 1u + (row.booklet_pages + 1) / 2);
    ExpectEveryLineOnce(lines, layout);
    ExpectBoxesOnThePieces(layout);
    ExpectNoHeaderEndsAColumn(lines, layout);
  }
}

TEST(LayOutCoverTest, EveryPaperHoldsTheSameCover) {
  const std::vector<ListingLine> lines = Listing(1000, 12);
  const CoverLayout a4 = LayOutCover(lines, "DISC", Paper::kA4, kMeasure);
  const CoverLayout letter = LayOutCover(lines, "DISC", Paper::kLetter, kMeasure);
  EXPECT_EQ(letter.paper.width, 215.9);
  EXPECT_EQ(letter.paper.height, 279.4);
  EXPECT_EQ(letter.booklet_pages, a4.booklet_pages);
  EXPECT_EQ(letter.size_pt, a4.size_pt);
  ExpectEveryLineOnce(lines, letter);
  ExpectBoxesOnThePieces(letter);
}

TEST(LayOutCoverTest, ALongNameIsCutWithinItsColumnAndKeepsItsStart) {
  const std::string long_name(300, 'x');
  const std::string long_cyrillic = "Очень длинное имя файла, которое не помещается в колонку";
  std::vector<ListingLine> lines = Listing(250);
  lines.insert(lines.begin() + 3, {long_name, LineKind::kName});
  lines.insert(lines.begin() + 4, {"after", LineKind::kName});
  lines.insert(lines.begin() + 100, {long_cyrillic, LineKind::kName});
  const CoverLayout layout = LayOutCover(lines, "DISC", Paper::kA4, kMeasure);
  ASSERT_EQ(layout.columns, 4);
  ExpectEveryLineOnce(lines, layout);
  const std::vector<const PlacedRun*> runs = ListingRuns(layout);
  EXPECT_TRUE(runs[3]->cut);
  EXPECT_EQ(runs[4]->text, "after");
  EXPECT_FALSE(runs[4]->cut);
  EXPECT_TRUE(runs[100]->cut);
  // Cut between characters, never inside a two-byte one.
  EXPECT_TRUE(runs[100]->text.starts_with("Очень длинное"));
  // A cut name keeps as much as fits: one more character would not.
  const PlacedRun& cut = *runs[3];
  const std::size_t kept = cut.text.size() - std::string("…").size();
  EXPECT_GT(FakeWidth(std::string(kept + 1, 'x') + "…", cut.size_pt, false), cut.box_width);
  for (const PlacedRun* run : runs) {
    const bool long_one = run->line == 3 || run->line == 100;
    EXPECT_EQ(run->cut, long_one) << run->line;
  }
}

// A separator is half a line of space; it never opens a new column, and
// where it would reach below a column's end, or stands first, it shrinks.
TEST(LayOutCoverTest, SeparatorsAreSmallGapsThatNeverOpenAColumn) {
  std::vector<ListingLine> lines(2, {"", LineKind::kSeparator});
  for (const ListingLine& line : Listing(2000, 1)) lines.push_back(line);
  const CoverLayout layout = LayOutCover(lines, "", Paper::kA4, kMeasure);
  const double half_line = 5 * 1.2 * kMmPerPoint / 2;
  const std::vector<const PlacedRun*> runs = ListingRuns(layout);
  const PlacedRun& first_name = *runs[2];
  EXPECT_EQ(runs[0]->box_height, 0);
  EXPECT_EQ(runs[1]->box_height, 0);
  EXPECT_EQ(first_name.origin.y, runs[0]->origin.y);
  for (std::size_t i = 3; i + 1 < runs.size(); ++i) {
    if (lines[i].kind != LineKind::kSeparator) continue;
    const PlacedRun& gap = *runs[i];
    const PlacedRun& next = *runs[i + 1];
    EXPECT_EQ(gap.origin.y, runs[i - 1]->origin.y + runs[i - 1]->box_height) << i;
    if (next.origin.x == gap.origin.x && next.origin.y > gap.origin.y) {
      EXPECT_NEAR(gap.box_height, half_line, 1e-9) << i;
      EXPECT_NEAR(next.origin.y, gap.origin.y + half_line, 1e-9) << i;
    } else {
      EXPECT_LE(gap.box_height, half_line + 1e-9) << i;
    }
  }

  // At 9 pt the front's column holds 27 lines and 1.2 mm to spare.
  std::vector<ListingLine> full = Listing(27);
  full.push_back({"", LineKind::kSeparator});
  full.push_back({"next", LineKind::kName});
  const CoverLayout tight = LayOutCover(full, "DISC", Paper::kA4, kMeasure);
  const std::vector<const PlacedRun*> tight_runs = ListingRuns(tight);
  const CoverFrame frame = CoverFrameOn(tight.paper);
  ASSERT_EQ(tight.size_pt, 9);
  const PlacedRun& gap = *tight_runs[27];
  EXPECT_NEAR(gap.origin.y + gap.box_height, frame.front.Bottom() - 4, 1e-9);
  EXPECT_LT(gap.box_height, 9 * 1.2 * kMmPerPoint / 2);
  EXPECT_EQ(tight_runs[28]->origin.y, frame.back.y + 4);
}

TEST(LayOutCoverTest, TheTitleHeadsTheFrontAndRunsAlongBothSpines) {
  const CoverFrame frame = CoverFrameOn(SizeOf(Paper::kA4));
  const CoverLayout layout = LayOutCover(Listing(3), "MY DISC", Paper::kA4, kMeasure);
  std::vector<const PlacedRun*> titles;
  for (const PlacedRun& run : layout.sheets[0].runs)
    if (run.line == kTitleRun) titles.push_back(&run);
  // The front, both spines, and the back that the short listing leaves empty.
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[3]->text, "MY DISC");
  EXPECT_NEAR(titles[3]->origin.x + FakeWidth("MY DISC", 14, true) / 2,
              frame.back.x + frame.back.width / 2, 1e-9);
  EXPECT_EQ(titles[3]->origin.y, frame.back.y + 4);
  const PlacedRun& front = *titles[0];
  EXPECT_EQ(front.text, "MY DISC");
  EXPECT_TRUE(front.bold);
  EXPECT_EQ(front.size_pt, 14);
  EXPECT_EQ(front.rotation, 0);
  // Centred on the front, above the listing.
  EXPECT_NEAR(front.origin.x + FakeWidth("MY DISC", 14, true) / 2, frame.front.x + 60, 1e-9);
  EXPECT_LT(front.origin.y + front.box_height, ListingRuns(layout)[0]->origin.y);
  // Turned along the spines: reading upwards on the left, downwards on the
  // right, and centred along and across each.
  const double along = FakeWidth("MY DISC", 7, true);
  const double across = 7 * 1.2 * kMmPerPoint;
  const PlacedRun& left = *titles[1];
  EXPECT_EQ(left.rotation, 270);
  EXPECT_NEAR(left.origin.x + across / 2, frame.left_spine.x + kSpineWidth / 2, 1e-9);
  EXPECT_NEAR(left.origin.y - along / 2, frame.left_spine.y + kTrayHeight / 2, 1e-9);
  const PlacedRun& right = *titles[2];
  EXPECT_EQ(right.rotation, 90);
  EXPECT_NEAR(right.origin.x - across / 2, frame.right_spine.x + kSpineWidth / 2, 1e-9);
  EXPECT_NEAR(right.origin.y + along / 2, frame.right_spine.y + kTrayHeight / 2, 1e-9);
}

TEST(LayOutCoverTest, ALongTitleShrinksThenIsCut) {
  struct Row {
    std::size_t length;
    double size_pt;
    bool cut;
  };
  // The front's 112 mm take 41 bold characters at 14 pt, 44 at 13, 64 at 9.
  const Row rows[] = {{41, 14, false}, {42, 13, false}, {44, 13, false}, {64, 9, false},
                      {65, 9, true}};
  for (const Row& row : rows) {
    const std::string title(row.length, 'T');
    const CoverLayout layout = LayOutCover({}, title, Paper::kA4, kMeasure);
    const PlacedRun& front = layout.sheets[0].runs.at(0);
    EXPECT_EQ(front.size_pt, row.size_pt) << row.length;
    EXPECT_EQ(front.cut, row.cut) << row.length;
    EXPECT_TRUE(title.starts_with(front.text.substr(0, 40))) << row.length;
  }
}

TEST(LayOutCoverTest, AnEmptyListingOrTitleLeavesOnlyWhatThereIs) {
  const CoverLayout title_only = LayOutCover({}, "DISC", Paper::kA4, kMeasure);
  ASSERT_EQ(title_only.sheets.size(), 1u);
  EXPECT_EQ(title_only.sheets[0].runs.size(), 4u);  // the front, the spines, the back
  const CoverLayout nothing = LayOutCover({}, "", Paper::kA4, kMeasure);
  EXPECT_TRUE(nothing.sheets[0].runs.empty());
  EXPECT_EQ(nothing.sheets[0].crop_marks.size(), 16u);
  // Without a title the listing starts at the top of the front.
  const CoverLayout untitled = LayOutCover(Listing(1), "", Paper::kA4, kMeasure);
  EXPECT_EQ(untitled.sheets[0].runs.at(0).origin.y, CoverFrameOn(untitled.paper).front.y + 4);
}

// The areas where a case's listing may stand on its first sheet, by case:
// whole pieces, or for a label its ring.
std::vector<Rect> CasePieces(CoverCase cover_case, PaperSize paper) {
  switch (cover_case) {
    case CoverCase::kJewel: {
      const CoverFrame frame = CoverFrameOn(paper);
      return {frame.front, frame.back};
    }
    case CoverCase::kSlim: return {SlimFrontOn(paper)};
    case CoverCase::kDvd: {
      const DvdFrame frame = DvdFrameOn(paper);
      return {frame.front, frame.back};
    }
    case CoverCase::kLabel: break;
  }
  return {};
}

// The nearest and farthest points of a box from a point.
double Nearest(const Rect& box, Point centre) {
  const double dx = std::max({box.x - centre.x, 0.0, centre.x - box.Right()});
  const double dy = std::max({box.y - centre.y, 0.0, centre.y - box.Bottom()});
  return std::hypot(dx, dy);
}
double Farthest(const Rect& box, Point centre) {
  const double dx = std::max(std::abs(box.x - centre.x), std::abs(box.Right() - centre.x));
  const double dy = std::max(std::abs(box.y - centre.y), std::abs(box.Bottom() - centre.y));
  return std::hypot(dx, dy);
}

struct CaseRow {
  CoverCase cover_case;
  Paper paper;
  const char* name;
};

const CaseRow kCases[] = {
    {CoverCase::kJewel, Paper::kA4, "jewel a4"},    {CoverCase::kSlim, Paper::kA4, "slim a4"},
    {CoverCase::kSlim, Paper::kLetter, "slim letter"}, {CoverCase::kDvd, Paper::kA4, "dvd a4"},
    {CoverCase::kDvd, Paper::kLegal, "dvd legal"},  {CoverCase::kLabel, Paper::kA4, "label a4"},
    {CoverCase::kLabel, Paper::kLetter, "label letter"},
};

// Every case, short to long: each line once, in order, its box inside the
// area of its piece (a label's inside its ring), booklet pages after.
TEST(CoverCasesTest, EveryCaseSetsEveryLineOnceInsideItsPieces) {
  for (const CaseRow& row : kCases) {
    for (const int names : {0, 5, 60, 400, 3000}) {
      SCOPED_TRACE(testing::Message() << row.name << ", " << names << " names");
      const std::vector<ListingLine> lines = Listing(names, 9);
      const CoverLayout layout = LayOutCover(lines, "DISC", {row.cover_case, row.paper, ""}, kMeasure);
      EXPECT_EQ(layout.cover_case, row.cover_case);
      ExpectEveryLineOnce(lines, layout);
      ExpectNoHeaderEndsAColumn(lines, layout);
      const std::vector<Rect> pieces = CasePieces(row.cover_case, layout.paper);
      for (std::size_t s = 0; s < layout.sheets.size(); ++s) {
        for (const PlacedRun& run : layout.sheets[s].runs) {
          if (run.line == kTitleRun && run.rotation != 0) continue;
          const Rect box{run.origin.x, run.origin.y, run.box_width, run.box_height};
          bool inside = false;
          if (s > 0) {
            for (const Rect& piece : layout.sheets[s].pieces) inside |= Inside(box, piece.Inset(4));
          } else if (row.cover_case == CoverCase::kLabel) {
            const Point centre = LabelCentresOn(layout.paper)[0];
            inside = Nearest(box, centre) >= kLabelHole / 2 + kRingMargin - 1e-9 &&
                     Farthest(box, centre) <= kLabelOuter / 2 - kRingMargin + 1e-9;
          } else {
            for (const Rect& piece : pieces) inside |= Inside(box, piece.Inset(4));
          }
          EXPECT_TRUE(inside) << "sheet " << s << " line " << run.line << " " << run.text;
        }
      }
      if (names <= 5) {
        EXPECT_EQ(layout.booklet_pages, 0);
      }
      if (names == 3000) {
        EXPECT_GT(layout.booklet_pages, 0);
      }
    }
  }
}

TEST(CoverCasesTest, PiecesMarksAndFoldsStandWhereEachCaseNeedsThem) {
  // Slim: the front insert alone, where a booklet sheet's first page is.
  const CoverLayout slim = LayOutCover(Listing(3), "DISC", {CoverCase::kSlim, Paper::kA4, ""}, kMeasure);
  ASSERT_EQ(slim.sheets[0].pieces.size(), 1u);
  const Rect front = slim.sheets[0].pieces[0];
  EXPECT_EQ(front.width, 120);
  EXPECT_EQ(front.height, 120);
  EXPECT_DOUBLE_EQ(front.x, 45);
  EXPECT_TRUE(slim.sheets[0].fold_lines.empty());
  EXPECT_EQ(slim.sheets[0].crop_marks.size(), 8u);

  // DVD: 273 x 183 mm across A4, back 129.5, spine 14, front 129.5; folds
  // at the spine's edges; marks kept out of the quarter-inch border.
  for (const Paper paper : {Paper::kA4, Paper::kLegal}) {
    const CoverLayout dvd = LayOutCover(Listing(3), "DISC", {CoverCase::kDvd, paper, ""}, kMeasure);
    const PaperSize size = SheetOf(paper, CoverCase::kDvd);
    EXPECT_EQ(dvd.paper.width, size.width);
    EXPECT_GT(dvd.paper.width, dvd.paper.height);
    const Sheet& sheet = dvd.sheets[0];
    ASSERT_EQ(sheet.pieces.size(), 1u);
    const Rect cover = sheet.pieces[0];
    EXPECT_EQ(cover.width, 273);
    EXPECT_EQ(cover.height, 183);
    EXPECT_DOUBLE_EQ(cover.x, (size.width - 273) / 2);
    EXPECT_DOUBLE_EQ(cover.y, (size.height - 183) / 2);
    ASSERT_EQ(sheet.fold_lines.size(), 2u);
    EXPECT_DOUBLE_EQ(sheet.fold_lines[0].from.x, cover.x + 129.5);
    EXPECT_DOUBLE_EQ(sheet.fold_lines[1].from.x, cover.x + 143.5);
    for (const Segment& fold : sheet.fold_lines) {
      EXPECT_EQ(fold.from.x, fold.to.x);
      EXPECT_EQ(fold.from.y, cover.y);
      EXPECT_EQ(fold.to.y, cover.Bottom());
    }
    EXPECT_EQ(sheet.crop_marks.size(), 8u);
    for (const Segment& mark : sheet.crop_marks)
      for (const Point& p : {mark.from, mark.to}) {
        EXPECT_GE(p.x, kPrinterMargin);
        EXPECT_LE(p.x, size.width - kPrinterMargin + 1e-9);
        const bool on_corner_line = p.x == cover.x || p.x == cover.Right() || p.y == cover.y ||
                                    p.y == cover.Bottom();
        EXPECT_TRUE(on_corner_line);
        EXPECT_FALSE(p.x > cover.x && p.x < cover.Right() && p.y > cover.y && p.y < cover.Bottom());
      }
    // The title turned along the spine, inside it.
    const PlacedRun& spine = sheet.runs.at(1);
    EXPECT_EQ(spine.rotation, 90);
    EXPECT_GT(spine.origin.x - spine.box_height, cover.x + 129.5);
    EXPECT_LT(spine.origin.x, cover.x + 143.5);
  }
  EXPECT_FALSE(CaseFits(CoverCase::kDvd, Paper::kLetter));
  EXPECT_TRUE(CaseFits(CoverCase::kDvd, Paper::kA4));
  EXPECT_TRUE(CaseFits(CoverCase::kDvd, Paper::kLegal));

  // Label: two labels, 117 mm across with a 41 mm hole, at the label
  // sheet's centres on A4 and at the same offsets from the centre on Letter;
  // the second label a copy of the first; no marks on ready-cut labels.
  struct LabelRow {
    Paper paper;
    Point first, second;
  };
  const LabelRow label_rows[] = {{Paper::kA4, {105, 79.9}, {105, 218.3}},
                                 {Paper::kLetter, {107.95, 71.1}, {107.95, 209.5}}};
  for (const LabelRow& row : label_rows) {
    const CoverLayout label = LayOutCover(Listing(3), "DISC", {CoverCase::kLabel, row.paper, ""}, kMeasure);
    const Sheet& sheet = label.sheets[0];
    ASSERT_EQ(sheet.labels.size(), 2u);
    EXPECT_NEAR(sheet.labels[0].centre.x, row.first.x, 1e-9);
    EXPECT_NEAR(sheet.labels[0].centre.y, row.first.y, 1e-9);
    EXPECT_NEAR(sheet.labels[1].centre.x, row.second.x, 1e-9);
    EXPECT_NEAR(sheet.labels[1].centre.y, row.second.y, 1e-9);
    EXPECT_EQ(sheet.labels[0].outer, 58.5);
    EXPECT_EQ(sheet.labels[0].inner, 20.5);
    ASSERT_EQ(sheet.copies.size(), 1u);
    EXPECT_NEAR(sheet.copies[0].y, row.second.y - row.first.y, 1e-9);
    EXPECT_TRUE(sheet.crop_marks.empty());
    EXPECT_TRUE(sheet.fold_lines.empty());
    // The title centred above the hole.
    const PlacedRun& title = sheet.runs.at(0);
    EXPECT_EQ(title.line, kTitleRun);
    EXPECT_NEAR(title.origin.x + FakeWidth("DISC", title.size_pt, true) / 2, row.first.x, 1e-9);
    EXPECT_NEAR(title.origin.y + title.box_height, row.first.y - kRingInner, 1e-9);
  }
}

// A label's ring holds far less than a tray card: a listing it cannot hold
// goes on in booklet pages, still every line once.
TEST(CoverCasesTest, ALabelThatCannotHoldTheListingGoesOnInBookletPages) {
  const std::vector<ListingLine> lines = Listing(300);
  const CoverLayout label = LayOutCover(lines, "DISC", {CoverCase::kLabel, Paper::kA4, ""}, kMeasure);
  EXPECT_EQ(label.size_pt, kSmallestLabelSize);
  EXPECT_GT(label.booklet_pages, 0);
  EXPECT_EQ(label.sheets.size(), 1u + (label.booklet_pages + 1) / 2);
  ExpectEveryLineOnce(lines, label);
}

std::vector<ListingLine> Parsed(const sample_disc::Lines& listing) {
  std::string bytes, error;
  for (const std::string& line : listing) (bytes += line) += "\r\n";
  std::vector<ListingLine> lines;
  EXPECT_TRUE(ParseListing(bytes, lines, error)) << error;
  return lines;
}

std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Where a box of a label stands: above the hole, below it, left or right of
// it; the reading order of the ring's areas.
int RingArea(const Rect& box, Point centre) {
  if (box.Bottom() <= centre.y - kRingInner + 1e-9) return 0;
  if (box.y >= centre.y + kRingInner - 1e-9) return 1;
  return box.Right() <= centre.x ? 2 : 3;
}

// The label reads above the hole, then below it, then beside it, each area
// left to right and each column top to bottom; its columns are as wide as
// the widest line they hold, every box stands in the ring, and the text
// shrinks (to 6 pt at least) before a name the ring's chord could hold is cut.
TEST(CoverCasesTest, ALabelReadsInOrderInColumnsAsWideAsTheirNames) {
  const std::string long_name = "Очень длинное название записи концерта в большом зале 1998.mp3";
  const std::string endless(200, 'x');
  std::vector<ListingLine> with_long = Parsed(sample_disc::kFull62);
  with_long.insert(with_long.begin() + 4, {long_name, LineKind::kName});
  std::vector<ListingLine> with_endless = Parsed(sample_disc::kFull62);
  with_endless.insert(with_endless.begin() + 4, {endless, LineKind::kName});
  struct Row {
    const char* name;
    std::vector<ListingLine> lines;
    Paper paper;
    std::string title;
    double largest_size;  ///< the text is no larger than this
    std::size_t cut_line;  ///< the one line cut, or none
  };
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const Row rows[] = {
      {"sample a4", Parsed(sample_disc::kFull62), Paper::kA4, "Мой диск", kLargestSize, kNone},
      {"sample letter", Parsed(sample_disc::kFull62), Paper::kLetter, "", kLargestSize, kNone},
      {"a long name shrinks the text", with_long, Paper::kA4, "DISC", 7, kNone},
      {"an endless name is cut", with_endless, Paper::kA4, "DISC", kLargestSize, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CoverLayout layout =
        LayOutCover(row.lines, row.title, {CoverCase::kLabel, row.paper, ""}, kMeasure);
    ExpectEveryLineOnce(row.lines, layout);
    ExpectNoHeaderEndsAColumn(row.lines, layout);
    ASSERT_EQ(layout.sheets.size(), 1u);
    EXPECT_GE(layout.size_pt, kSmallestLabelSize);
    EXPECT_LE(layout.size_pt, row.largest_size);
    const Point centre = LabelCentresOn(layout.paper)[0];
    std::map<std::pair<int, double>, double> widest;  ///< (area, column x) -> widest text
    std::vector<const PlacedRun*> texts;
    for (const PlacedRun& run : layout.sheets[0].runs)
      if (run.line != kTitleRun && !run.text.empty()) texts.push_back(&run);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const PlacedRun& run = *texts[i];
      const Rect box{run.origin.x, run.origin.y, run.box_width, run.box_height};
      EXPECT_GE(Nearest(box, centre), kRingInner - 1e-9) << run.text;
      EXPECT_LE(Farthest(box, centre), kRingOuter + 1e-9) << run.text;
      if (!run.continued) {
        EXPECT_EQ(run.cut, run.line == row.cut_line) << run.text;
        if (Characters(row.lines[run.line].text) <= 12) {
          EXPECT_FALSE(run.cut) << run.text;
        }
      }
      const int area = RingArea(box, centre);
      double& wide = widest[{area, box.x}];
      if (!run.cut) wide = std::max(wide, FakeWidth(run.text, run.size_pt, run.bold));
      if (i == 0) continue;
      const PlacedRun& before = *texts[i - 1];
      const Rect last{before.origin.x, before.origin.y, before.box_width, before.box_height};
      const int last_area = RingArea(last, centre);
      // Areas in order; in an area, columns left to right, lines downwards.
      ASSERT_LE(last_area, area) << run.text;
      if (last_area == area && last.x == box.x) {
        EXPECT_GE(box.y, last.Bottom() - 1e-9) << run.text;
        EXPECT_EQ(box.width, last.width) << run.text;
      } else if (last_area == area) {
        EXPECT_GE(box.x, last.Right()) << run.text;
      }
    }
    for (const PlacedRun* run : texts) {
      if (run->cut) continue;
      const Rect box{run->origin.x, run->origin.y, run->box_width, run->box_height};
      EXPECT_NEAR(box.width, (widest[{RingArea(box, centre), box.x}]), 1e-9) << run->text;
    }
  }
}

// A block that goes on in the next column starts it with its header again,
// marked; only names are announced so, and no header run counts as a line.
TEST(LayOutCoverTest, ABlockGoingOnInANewColumnRepeatsItsHeader) {
  std::vector<ListingLine> lines{{"ROOT", LineKind::kHeader}};
  for (int i = 0; i < 80; ++i) lines.push_back({"song " + std::to_string(i), LineKind::kName});
  lines.push_back({"", LineKind::kSeparator});
  const CoverLayout layout = LayOutCover(lines, "", Paper::kA4, kMeasure);
  ExpectEveryLineOnce(lines, layout);
  std::vector<const PlacedRun*> repeats;
  double column_top = 1e9;
  for (const PlacedRun& run : layout.sheets[0].runs) {
    if (!run.continued) continue;
    repeats.push_back(&run);
    EXPECT_EQ(run.text, "ROOT (продолжение)");
    EXPECT_TRUE(run.bold);
    EXPECT_EQ(run.line, 0u);
    column_top = std::min(column_top, run.origin.y);
  }
  // Every column but the first opens with the repeat.
  std::map<double, double> tops;  ///< column x -> its first line's y
  for (const PlacedRun& run : layout.sheets[0].runs)
    if (run.line != kTitleRun && (!tops.count(run.origin.x) || run.origin.y < tops[run.origin.x]))
      tops[run.origin.x] = run.origin.y;
  ASSERT_GT(tops.size(), 1u);
  EXPECT_EQ(repeats.size(), tops.size() - 1);
  for (const PlacedRun* repeat : repeats) EXPECT_EQ(repeat->origin.y, tops[repeat->origin.x]);
}

TEST(LayOutCoverTest, HeadersCutAlikeKeepTheirEnds) {
  const std::vector<ListingLine> lines{
      {"GOOGLE-CLOUD-SDK-COMPONENTS-APP-ENGINE-GO", LineKind::kHeader}, {"a", LineKind::kName},
      {"", LineKind::kSeparator},
      {"GOOGLE-CLOUD-SDK-COMPONENTS-APP-ENGINE-JAVA", LineKind::kHeader}, {"b", LineKind::kName},
      {"", LineKind::kSeparator},
      {"GOOGLE-CLOUD-SDK-COMPONENTS-APP-ENGINE-GO-EXTRAS-LONGER-STILL", LineKind::kHeader},
      {"c", LineKind::kName}, {"", LineKind::kSeparator},
  };
  // Four narrow columns: a long listing around them forces them.
  std::vector<ListingLine> listing = Listing(200);
  listing.insert(listing.begin(), lines.begin(), lines.end());
  const CoverLayout layout = LayOutCover(listing, "", Paper::kA4, kMeasure);
  ASSERT_EQ(layout.columns, 4);
  const std::vector<const PlacedRun*> runs = ListingRuns(layout);
  const PlacedRun& go = *runs[0];
  const PlacedRun& java = *runs[3];
  ASSERT_TRUE(go.cut);
  ASSERT_TRUE(java.cut);
  EXPECT_NE(go.text, java.text);
  EXPECT_TRUE(go.text.starts_with("GOOG")) << go.text;
  EXPECT_TRUE(go.text.ends_with("GINE-GO")) << go.text;
  EXPECT_TRUE(java.text.ends_with("GINE-JAVA")) << java.text;
  EXPECT_NE(go.text.find("…"), std::string::npos);
  EXPECT_LE(FakeWidth(go.text, go.size_pt, true), go.box_width + 1e-9);
  // A name cut alone keeps its start, as every name does.
  std::vector<ListingLine> single{{std::string(200, 'N'), LineKind::kHeader}, {"x", LineKind::kName}};
  const CoverLayout alone = LayOutCover(single, "", Paper::kA4, kMeasure);
  EXPECT_TRUE(ListingRuns(alone)[0]->text.ends_with("N…"));
}

// A short listing that the front holds leaves the back to the title and the
// summary; a longer one takes the back for itself.
TEST(LayOutCoverTest, AnEmptyBackCarriesTheTitleAndTheSummary) {
  for (const CoverCase cover_case : {CoverCase::kJewel, CoverCase::kDvd}) {
    const CoverSetup setup{cover_case, Paper::kA4, "Папок: 1, файлов: 3"};
    const CoverLayout layout = LayOutCover(Listing(3, 3), "MY DISC", setup, kMeasure);
    const std::vector<PlacedRun>& runs = layout.sheets[0].runs;
    ASSERT_GE(runs.size(), 2u);
    const PlacedRun& summary = runs.back();
    const PlacedRun& title = runs[runs.size() - 2];
    EXPECT_EQ(summary.text, "Папок: 1, файлов: 3");
    EXPECT_FALSE(summary.bold);
    EXPECT_EQ(title.text, "MY DISC");
    EXPECT_GT(summary.origin.y, title.origin.y);
    const Rect back = cover_case == CoverCase::kJewel ? CoverFrameOn(layout.paper).back
                                                      : DvdFrameOn(layout.paper).back;
    for (const PlacedRun* run : {&title, &summary})
      EXPECT_TRUE(Inside({run->origin.x, run->origin.y, run->box_width, run->box_height},
                         back.Inset(4)));
    const CoverLayout long_one = LayOutCover(Listing(100), "MY DISC", setup, kMeasure);
    for (const PlacedRun& run : long_one.sheets[0].runs) EXPECT_NE(run.text, setup.summary);
  }
  const CoverLayout slim = LayOutCover(Listing(3), "MY DISC", {CoverCase::kSlim, Paper::kA4, "S"}, kMeasure);
  for (const PlacedRun& run : slim.sheets[0].runs) EXPECT_NE(run.text, "S");
}

// A catalogued disc's number stands once, on the first sheet: in the
// bottom right corner of the front inside its cut (on a label, at the ring's
// bottom edge, inside the ring), clear of every other text. Without a
// number there is none.
TEST(CoverCasesTest, ADiscsNumberStandsInTheFrontsCornerOrAtTheLabelsRim) {
  for (const CaseRow& row : kCases) {
    for (const int names : {0, 60, 400, 3000}) {
      SCOPED_TRACE(testing::Message() << row.name << ", " << names << " names");
      const std::vector<ListingLine> lines = Listing(names, 9);
      const CoverLayout layout = LayOutCover(
          lines, names == 60 ? "" : "DISC", {row.cover_case, row.paper, "S", 1234}, kMeasure);
      ExpectEveryLineOnce(lines, layout);
      std::vector<const PlacedRun*> numbers;
      for (std::size_t s = 0; s < layout.sheets.size(); ++s)
        for (const PlacedRun& run : layout.sheets[s].runs)
          if (run.text.find("№") != std::string::npos) numbers.push_back(&run);
      ASSERT_EQ(numbers.size(), 1u);
      const PlacedRun& number = *numbers[0];
      EXPECT_EQ(number.text, "№ 1234");
      EXPECT_FALSE(number.cut);
      EXPECT_EQ(number.rotation, 0);
      EXPECT_EQ(number.size_pt, kDiscNumberSize);
      EXPECT_EQ(&number, &layout.sheets[0].runs.back());
      const Rect box{number.origin.x, number.origin.y, number.box_width, number.box_height};
      EXPECT_NEAR(box.width, FakeWidth(number.text, kDiscNumberSize, false), 1e-9);
      if (row.cover_case == CoverCase::kLabel) {
        const Point centre = LabelCentresOn(layout.paper)[0];
        EXPECT_NEAR(box.x + box.width / 2, centre.x, 1e-9);
        EXPECT_GT(box.y, centre.y + kRingInner);
        EXPECT_NEAR(Farthest(box, centre), kRingOuter, 1e-9);
      } else {
        const Rect front = (row.cover_case == CoverCase::kJewel  ? CoverFrameOn(layout.paper).front
                            : row.cover_case == CoverCase::kDvd ? DvdFrameOn(layout.paper).front
                                                                : SlimFrontOn(layout.paper))
                               .Inset(4);
        EXPECT_TRUE(Inside(box, front));
        EXPECT_NEAR(box.Right(), front.Right(), 1e-9);
        EXPECT_NEAR(box.Bottom(), front.Bottom(), 1e-9);
      }
      for (const PlacedRun& run : layout.sheets[0].runs) {
        if (&run == &number || run.text.empty()) continue;
        // A turned run's box lies across and before or after its origin.
        const double along = run.box_width, across = run.box_height;
        const Rect other = run.rotation == 0    ? Rect{run.origin.x, run.origin.y, along, across}
                           : run.rotation == 90 ? Rect{run.origin.x - across, run.origin.y, across, along}
                                                : Rect{run.origin.x, run.origin.y - along, across, along};
        const bool apart = box.Right() <= other.x + 1e-9 || other.Right() <= box.x + 1e-9 ||
                           box.Bottom() <= other.y + 1e-9 || other.Bottom() <= box.y + 1e-9;
        EXPECT_TRUE(apart) << run.text;
      }
      const CoverLayout plain =
          LayOutCover(lines, "DISC", {row.cover_case, row.paper, "S"}, kMeasure);
      for (const Sheet& sheet : plain.sheets)
        for (const PlacedRun& run : sheet.runs) EXPECT_EQ(run.text.find("№"), std::string::npos);
    }
  }
  EXPECT_EQ(DiscNumberText(12), "№ 12");
}

}  // namespace
}  // namespace tamberlo::cover
