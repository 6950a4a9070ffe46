// LayOutCover: the listing set on the sheets of a disc cover. Every line of
// the listing is placed exactly once, in order, top to bottom then left to
// right through the columns of the case's areas (the front, then the back of
// a tray card or a DVD cover; the ring of a disc label), then of as many
// booklet pages as it takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cover_layout/geometry.h"
#include "cover_layout/listing_text.h"
#include "cover_layout/sheets.h"

namespace tamberlo::cover {

/// Width in millimetres of UTF-8 text set at size_pt in the cover's font.
using MeasureText = std::function<double(std::string_view text, double size_pt, bool bold)>;

/// PlacedRun::line of a title run.
constexpr std::size_t kTitleRun = std::numeric_limits<std::size_t>::max();

/// One piece of text on a sheet. Its box is given in the text's own frame:
/// origin is the box's top-left corner on the sheet, the box runs box_width
/// along the text and box_height across it, and the frame is turned rotation
/// degrees clockwise about origin.
struct PlacedRun {
  std::string text;  ///< as set: empty for a separator, ends in "…" when cut
  Point origin;
  double box_width = 0;
  double box_height = 0;
  int rotation = 0;  ///< 0, 90 (reads downwards) or 270 (reads upwards)
  double size_pt = 0;
  bool bold = false;
  bool cut = false;  ///< the text did not fit box_width and lost part of it
  std::size_t line = kTitleRun;  ///< index of the listing line set here
  /// A header set again, marked "(продолжение)", at the top of a column
  /// that its block goes on in; line is the header's index.
  bool continued = false;
};

/// A round disc label's outline.
struct Ring {
  Point centre;
  double outer = 0;  ///< radius
  double inner = 0;  ///< the centre hole's radius
};

struct Sheet {
  std::vector<Rect> pieces;  ///< the outlines to cut along
  std::vector<Ring> labels;  ///< the labels of a label sheet, ready cut
  std::vector<Segment> crop_marks;
  std::vector<Segment> fold_lines;  ///< drawn dashed
  std::vector<PlacedRun> runs;
  /// Further shifts at which the runs are drawn again: the second label of
  /// a two-up label sheet carries the same face as the first.
  std::vector<Point> copies;
};

/// The text of a continued header's mark.
inline constexpr std::string_view kContinuedMark = " (продолжение)";

/// What to make and on what paper; summary stands on a tray card's back
/// when the listing leaves that back empty. A disc from the catalogue
/// carries its number, set small in a corner of the front (on a label, at
/// the ring's bottom edge), so that the disc and its entry find each other.
struct CoverSetup {
  CoverCase cover_case = CoverCase::kJewel;
  Paper paper = Paper::kA4;
  std::string summary;
  std::int64_t number = 0;  ///< the disc's catalogue number; 0 for none
};

/// The size of the disc's number, and its text: "№ 12".
constexpr double kDiscNumberSize = 8;
std::string DiscNumberText(std::int64_t number);

struct CoverLayout {
  CoverCase cover_case = CoverCase::kJewel;
  PaperSize paper;  ///< as printed: a DVD cover's paper lies across
  double size_pt = 0;  ///< the size of the listing's text
  /// Columns in each area; on a label, in each booklet page (the ring sets
  /// columns as wide as their lines).
  int columns = 0;
  int booklet_pages = 0;
  std::vector<Sheet> sheets;  ///< the cover sheet first, then booklet sheets
};

/// The listing's text runs from this size down to kSmallestSize in
/// kSizeStep steps; the largest size that holds it in at most kMostColumns
/// columns per area wins.
constexpr double kLargestSize = 9;
constexpr double kSmallestSize = 5;
constexpr double kSizeStep = 0.5;
constexpr int kMostColumns = 4;
/// A disc label's text stops shrinking here: below it a label is hard to
/// read at arm's length. What the ring cannot hold at this size goes on in
/// booklet pages, set as large.
constexpr double kSmallestLabelSize = 6;

CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title,
                        const CoverSetup& setup, const MeasureText& measure);
/// A jewel-case cover without a summary.
CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title, Paper paper,
                        const MeasureText& measure);

/// text, or its longest start followed by "…", whichever is the longest that
/// measures at most width; cut tells which. Never splits a UTF-8 sequence.
std::string CutToWidth(std::string_view text, double width, double size_pt, bool bold,
                       const MeasureText& measure, bool& cut);

/// Like CutToWidth, but a cut keeps the text's start and end and leaves out
/// its middle, so that names that begin alike stay apart.
std::string CutKeepingEnds(std::string_view text, double width, double size_pt, bool bold,
                           const MeasureText& measure, bool& cut);

}  // namespace tamberlo::cover
