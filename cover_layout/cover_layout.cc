#include "cover_layout/cover_layout.h"

#include <algorithm>

#include "cover_layout/column_flow.h"

namespace tamberlo::cover {
namespace {

constexpr double kLeading = 1.2;  ///< line height per point of text size
/// A separator line is set as a gap of this share of a line's height.
constexpr double kSeparatorShare = 0.5;
constexpr double kColumnGap = 3;
/// Text keeps this far inside the cut lines, so that a rough cut loses none.
constexpr double kInset = 4;
constexpr double kTitleGap = 2;
constexpr double kLargestTitleSize = 14;
constexpr double kSmallestTitleSize = 9;
constexpr double kSpineTitleSize = 7;
/// The areas of the cover sheet; booklet pages follow from this index on.
constexpr std::size_t kCoverAreas = 2;

double LineHeight(double size_pt) { return size_pt * kLeading * kMmPerPoint; }

struct Setting {
  double size_pt;
  int columns;
};

class Layout {
 public:
  Layout(const std::vector<ListingLine>& lines, std::string_view title, Paper paper,
         const MeasureText& measure)
      : lines_(lines), title_(title), measure_(measure), paper_(SizeOf(paper)),
        frame_(CoverFrameOn(paper_)), booklet_(BookletFrameOn(paper_)),
        text_lines_(std::count_if(lines.begin(), lines.end(), [](const ListingLine& line) {
          return line.kind != LineKind::kSeparator;
        })) {}

  CoverLayout Make() {
    CoverLayout layout;
    layout.paper = paper_;
    layout.sheets.push_back(CoverSheet());
    const Setting setting = Choose();
    layout.size_pt = setting.size_pt;
    layout.columns = setting.columns;
    SetListing(setting, layout);
    return layout;
  }

 private:
  Sheet CoverSheet() {
    Sheet sheet;
    sheet.pieces = {frame_.front, frame_.tray};
    for (const Rect& piece : sheet.pieces)
      for (const Segment& mark : CropMarks(piece)) sheet.crop_marks.push_back(mark);
    for (const double x : {frame_.left_spine.Right(), frame_.right_spine.x})
      sheet.fold_lines.push_back({{x, frame_.tray.y}, {x, frame_.tray.Bottom()}});
    front_area_ = frame_.front.Inset(kInset);
    if (!title_.empty()) {
      sheet.runs.push_back(FrontTitle());
      const double taken = sheet.runs.back().box_height + kTitleGap;
      front_area_.y += taken;
      front_area_.height -= taken;
      sheet.runs.push_back(SpineTitle(frame_.left_spine, 270));
      sheet.runs.push_back(SpineTitle(frame_.right_spine, 90));
    }
    return sheet;
  }

  // The largest size that fits the title on one line, or the smallest size
  // with the title cut.
  PlacedRun FrontTitle() const {
    const Rect area = frame_.front.Inset(kInset);
    double size = kLargestTitleSize;
    while (size > kSmallestTitleSize && measure_(title_, size, true) > area.width) size -= 1;
    return Centred(area.width, size, {area.x, area.y}, 0);
  }

  // Set along the spine, centred both ways.
  PlacedRun SpineTitle(const Rect& spine, int rotation) const {
    const double length = spine.height - 2 * kInset;
    const double across = (spine.width - LineHeight(kSpineTitleSize)) / 2;
    const Point start = rotation == 270 ? Point{spine.x + across, spine.Bottom() - kInset}
                                        : Point{spine.Right() - across, spine.y + kInset};
    return Centred(length, kSpineTitleSize, start, rotation);
  }

  // A bold title run whose text sits in the middle of a box of width room
  // that starts at start, in the direction given by rotation.
  PlacedRun Centred(double room, double size, Point start, int rotation) const {
    PlacedRun run;
    run.text = CutToWidth(title_, room, size, true, measure_, run.cut);
    const double shift = (room - measure_(run.text, size, true)) / 2;
    run.origin = start;
    if (rotation == 0) run.origin.x += shift;
    if (rotation == 90) run.origin.y += shift;
    if (rotation == 270) run.origin.y -= shift;
    run.box_width = room - shift;
    run.box_height = LineHeight(size);
    run.rotation = rotation;
    run.size_pt = size;
    run.bold = true;
    return run;
  }

  Rect AreaAt(std::size_t index) const {
    if (index == 0) return front_area_;
    if (index == 1) return frame_.back.Inset(kInset);
    return booklet_[(index - kCoverAreas) % 2].Inset(kInset);
  }

  ColumnFlow Flow(const Setting& setting) const {
    return ColumnFlow([this](std::size_t index) { return AreaAt(index); }, setting.columns,
                      kColumnGap);
  }

  /// Places the lines in the flow, calling place(line index, box, area) for
  /// each, until place returns false.
  template <typename Place>
  void Pour(ColumnFlow& flow, double size_pt, Place&& place) const {
    const double height = LineHeight(size_pt);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      // A header never ends a column apart from the line it heads.
      const bool heads = lines_[i].kind == LineKind::kHeader && i + 1 < lines_.size() &&
                         lines_[i + 1].kind != LineKind::kSeparator;
      const Rect box = lines_[i].kind == LineKind::kSeparator
                           ? flow.PlaceGap(height * kSeparatorShare)
                           : flow.PlaceLine(height, heads ? 2 * height : height);
      if (!place(i, box, flow.Area())) return;
    }
  }

  bool Fits(const Setting& setting) const {
    // More lines than the columns' height could hold even without gaps and
    // with no room lost at column ends: no need to pour them.
    const double height = LineHeight(setting.size_pt);
    const double room = setting.columns * (AreaAt(0).height + AreaAt(1).height);
    if (static_cast<double>(text_lines_) * height > room) return false;
    ColumnFlow flow = Flow(setting);
    bool fits = true;
    Pour(flow, setting.size_pt, [&](std::size_t, const Rect&, std::size_t area) {
      fits = area < kCoverAreas;
      return fits;
    });
    return fits;
  }

  // Size matters most for reading the cover from arm's length, so every
  // column count is tried before the text gets smaller.
  Setting Choose() const {
    const int steps = static_cast<int>((kLargestSize - kSmallestSize) / kSizeStep);
    for (int step = 0; step <= steps; ++step) {
      const double size = kLargestSize - step * kSizeStep;
      for (int columns = 1; columns <= kMostColumns; ++columns)
        if (Fits({size, columns})) return {size, columns};
    }
    return {kSmallestSize, kMostColumns};
  }

  void SetListing(const Setting& setting, CoverLayout& layout) const {
    ColumnFlow flow = Flow(setting);
    Pour(flow, setting.size_pt, [&](std::size_t i, const Rect& box, std::size_t area) {
      Sheet& sheet = SheetFor(area, layout);
      PlacedRun run;
      run.line = i;
      run.origin = {box.x, box.y};
      run.box_width = box.width;
      run.box_height = box.height;
      run.size_pt = setting.size_pt;
      run.bold = lines_[i].kind == LineKind::kHeader;
      if (lines_[i].kind != LineKind::kSeparator)
        run.text = CutToWidth(lines_[i].text, box.width, run.size_pt, run.bold, measure_, run.cut);
      sheet.runs.push_back(std::move(run));
      return true;
    });
  }

  // The sheet that holds an area, with booklet sheets made as the flow
  // reaches them.
  Sheet& SheetFor(std::size_t area, CoverLayout& layout) const {
    if (area < kCoverAreas) return layout.sheets.front();
    const std::size_t page = area - kCoverAreas;
    while (layout.booklet_pages <= static_cast<int>(page)) {
      if (layout.booklet_pages % 2 == 0) layout.sheets.emplace_back();
      Sheet& sheet = layout.sheets.back();
      const Rect& piece = booklet_[layout.booklet_pages % 2];
      sheet.pieces.push_back(piece);
      for (const Segment& mark : CropMarks(piece)) sheet.crop_marks.push_back(mark);
      ++layout.booklet_pages;
    }
    return layout.sheets.back();
  }

  const std::vector<ListingLine>& lines_;
  std::string title_;
  const MeasureText& measure_;
  PaperSize paper_;
  CoverFrame frame_;
  std::array<Rect, 2> booklet_;
  std::size_t text_lines_;  ///< lines that are not separators
  Rect front_area_;  ///< the front below its title
};

}  // namespace

CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title, Paper paper,
                        const MeasureText& measure) {
  return Layout(lines, title, paper, measure).Make();
}

}  // namespace tamberlo::cover
