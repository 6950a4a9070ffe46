#include "cover_layout/cover_layout.h"

#include <algorithm>
#include <map>

#include "cover_layout/column_flow.h"
#include "cover_layout/label_ring.h"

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
/// A DVD case's spine is wide enough for a title as large as the front's.
constexpr double kDvdSpineTitleSize = 14;
constexpr double kSummarySize = 9;

double LineHeight(double size_pt) { return size_pt * kLeading * kMmPerPoint; }

struct Setting {
  double size_pt;
  int columns;
};

/// A line of the flow: a listing line, or a header set again where its
/// block goes on in a new column.
struct Slot {
  std::size_t line;
  bool continued;
};

class Layout {
 public:
  Layout(const std::vector<ListingLine>& lines, std::string_view title, const CoverSetup& setup,
         const MeasureText& measure)
      : lines_(lines), title_(title), setup_(setup), measure_(measure),
        paper_(SheetOf(setup.paper, setup.cover_case)), booklet_(BookletFrameOn(paper_)),
        text_lines_(std::count_if(lines.begin(), lines.end(), [](const ListingLine& line) {
          return line.kind != LineKind::kSeparator;
        })) {}

  CoverLayout Make() {
    CoverLayout layout;
    layout.cover_case = setup_.cover_case;
    layout.paper = paper_;
    layout.sheets.push_back(CoverSheet());
    const Setting setting = Choose();
    layout.size_pt = setting.size_pt;
    layout.columns = setting.columns;
    SetListing(setting, layout);
    TellHeadersApart(layout);
    return layout;
  }

 private:
  Sheet CoverSheet() {
    switch (setup_.cover_case) {
      case CoverCase::kSlim: return SlimSheet();
      case CoverCase::kDvd: return DvdSheet();
      case CoverCase::kLabel: return LabelSheet();
      case CoverCase::kJewel: break;
    }
    return JewelSheet();
  }

  Sheet JewelSheet() {
    const CoverFrame frame = CoverFrameOn(paper_);
    Sheet sheet;
    sheet.pieces = {frame.front, frame.tray};
    for (const double x : {frame.left_spine.Right(), frame.right_spine.x})
      sheet.fold_lines.push_back({{x, frame.tray.y}, {x, frame.tray.Bottom()}});
    areas_ = {FrontArea(frame.front, sheet), frame.back.Inset(kInset)};
    back_ = frame.back.Inset(kInset);
    if (!title_.empty()) {
      sheet.runs.push_back(SpineTitle(frame.left_spine, kSpineTitleSize, 270));
      sheet.runs.push_back(SpineTitle(frame.right_spine, kSpineTitleSize, 90));
    }
    MarkPieces(sheet);
    return sheet;
  }

  Sheet SlimSheet() {
    const Rect front = SlimFrontOn(paper_);
    Sheet sheet;
    sheet.pieces = {front};
    areas_ = {FrontArea(front, sheet)};
    MarkPieces(sheet);
    return sheet;
  }

  Sheet DvdSheet() {
    const DvdFrame frame = DvdFrameOn(paper_);
    Sheet sheet;
    sheet.pieces = {frame.cover};
    for (const double x : {frame.spine.x, frame.spine.Right()})
      sheet.fold_lines.push_back({{x, frame.cover.y}, {x, frame.cover.Bottom()}});
    areas_ = {FrontArea(frame.front, sheet), frame.back.Inset(kInset)};
    back_ = frame.back.Inset(kInset);
    if (!title_.empty()) sheet.runs.push_back(SpineTitle(frame.spine, kDvdSpineTitleSize, 90));
    MarkPieces(sheet);
    return sheet;
  }

  // The face is set once, on the first label; the second carries a copy.
  Sheet LabelSheet() {
    const std::array<Point, 2> centres = LabelCentresOn(paper_);
    Sheet sheet;
    for (const Point& centre : centres)
      sheet.labels.push_back({centre, kLabelOuter / 2, kLabelHole / 2});
    sheet.copies.push_back({centres[1].x - centres[0].x, centres[1].y - centres[0].y});
    double reserved = 0;
    if (!title_.empty()) {
      sheet.runs.push_back(LabelTitle(centres[0]));
      reserved = sheet.runs.back().box_height + kTitleGap;
    }
    const std::array<Rect, 4> ring = RingAreas(centres[0], reserved);
    areas_.assign(ring.begin(), ring.end());
    // Beside the hole the ring is narrow: half the columns of the bands.
    narrow_areas_ = {1, 2};
    return sheet;
  }

  void MarkPieces(Sheet& sheet) const {
    for (const Rect& piece : sheet.pieces)
      for (const Segment& mark : CropMarksOn(piece, paper_)) sheet.crop_marks.push_back(mark);
  }

  // The front's inset area, with the title at its top when there is one.
  Rect FrontArea(const Rect& front, Sheet& sheet) {
    Rect area = front.Inset(kInset);
    if (title_.empty()) return area;
    sheet.runs.push_back(TitleAtop(area, title_, true));
    const double taken = sheet.runs.back().box_height + kTitleGap;
    area.y += taken;
    area.height -= taken;
    return area;
  }

  // The largest size that fits the text on one line across the top of area,
  // or the smallest size with the text cut.
  PlacedRun TitleAtop(const Rect& area, std::string_view text, bool bold) const {
    double size = kLargestTitleSize;
    while (size > kSmallestTitleSize && measure_(text, size, bold) > area.width) size -= 1;
    return Centred(text, area.width, size, {area.x, area.y}, 0, bold);
  }

  // Centred above the hole, as large as the ring lets it be there.
  PlacedRun LabelTitle(Point centre) const {
    double size = kLargestTitleSize;
    while (size > kSmallestTitleSize &&
           measure_(title_, size, true) > AboveHole(centre, LineHeight(size)).width)
      size -= 1;
    const Rect box = AboveHole(centre, LineHeight(size));
    return Centred(title_, box.width, size, {box.x, box.y}, 0, true);
  }

  // Set along the spine, centred both ways.
  PlacedRun SpineTitle(const Rect& spine, double size, int rotation) const {
    const double length = spine.height - 2 * kInset;
    const double across = (spine.width - LineHeight(size)) / 2;
    const Point start = rotation == 270 ? Point{spine.x + across, spine.Bottom() - kInset}
                                        : Point{spine.Right() - across, spine.y + kInset};
    return Centred(title_, length, size, start, rotation, true);
  }

  // A title run whose text sits in the middle of a box of width room that
  // starts at start, in the direction given by rotation.
  PlacedRun Centred(std::string_view text, double room, double size, Point start, int rotation,
                    bool bold) const {
    PlacedRun run;
    run.text = CutToWidth(text, room, size, bold, measure_, run.cut);
    const double shift = (room - measure_(run.text, size, bold)) / 2;
    run.origin = start;
    if (rotation == 0) run.origin.x += shift;
    if (rotation == 90) run.origin.y += shift;
    if (rotation == 270) run.origin.y -= shift;
    run.box_width = room - shift;
    run.box_height = LineHeight(size);
    run.rotation = rotation;
    run.size_pt = size;
    run.bold = bold;
    return run;
  }

  FlowArea AreaAt(std::size_t index, int columns) const {
    const bool narrow = std::find(narrow_areas_.begin(), narrow_areas_.end(), index) !=
                        narrow_areas_.end();
    if (index < areas_.size()) return {areas_[index], narrow ? (columns + 1) / 2 : columns};
    return {booklet_[(index - areas_.size()) % 2].Inset(kInset), columns};
  }

  ColumnFlow Flow(const Setting& setting) const {
    return ColumnFlow([this, columns = setting.columns](std::size_t index) {
      return AreaAt(index, columns);
    }, kColumnGap);
  }

  /// Places the lines in the flow, calling place(slot, box, area) for each,
  /// until place returns false. A block that goes on in a new column has
  /// its header set again at the column's top.
  template <typename Place>
  void Pour(ColumnFlow& flow, double size_pt, Place&& place) const {
    const double height = LineHeight(size_pt);
    std::vector<std::size_t> open;  ///< the headers of the blocks not yet ended
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const LineKind kind = lines_[i].kind;
      if (kind == LineKind::kSeparator) {
        if (!open.empty()) open.pop_back();
        const Rect gap = flow.PlaceGap(height * kSeparatorShare);
        if (!place(Slot{i, false}, gap, flow.Area())) return;
        continue;
      }
      if (kind != LineKind::kHeader && !open.empty() && flow.Breaks(height, height)) {
        const Rect repeat = flow.PlaceLine(height, 2 * height);
        if (!place(Slot{open.back(), true}, repeat, flow.Area())) return;
      }
      // A header never ends a column apart from the line it heads.
      const bool heads = kind == LineKind::kHeader && i + 1 < lines_.size() &&
                         lines_[i + 1].kind != LineKind::kSeparator;
      const Rect box = flow.PlaceLine(height, heads ? 2 * height : height);
      if (!place(Slot{i, false}, box, flow.Area())) return;
      if (kind == LineKind::kHeader) open.push_back(i);
    }
  }

  bool Fits(const Setting& setting) const {
    // More lines than the columns' height could hold even without gaps and
    // with no room lost at column ends: no need to pour them.
    double room = 0;
    for (std::size_t i = 0; i < areas_.size(); ++i)
      room += AreaAt(i, setting.columns).columns * areas_[i].height;
    if (static_cast<double>(text_lines_) * LineHeight(setting.size_pt) > room) return false;
    ColumnFlow flow = Flow(setting);
    bool fits = true;
    Pour(flow, setting.size_pt, [&](Slot, const Rect&, std::size_t area) {
      fits = area < areas_.size();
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
    std::size_t last_area = 0;
    Pour(flow, setting.size_pt, [&](Slot slot, const Rect& box, std::size_t area) {
      last_area = area;
      SheetFor(area, layout).runs.push_back(ListingRun(slot, box, setting.size_pt));
      return true;
    });
    if (last_area == 0 && back_.width > 0) SetBack(layout.sheets.front());
  }

  PlacedRun ListingRun(Slot slot, const Rect& box, double size_pt) const {
    const ListingLine& line = lines_[slot.line];
    PlacedRun run;
    run.line = slot.line;
    run.continued = slot.continued;
    run.origin = {box.x, box.y};
    run.box_width = box.width;
    run.box_height = box.height;
    run.size_pt = size_pt;
    run.bold = line.kind == LineKind::kHeader;
    if (line.kind == LineKind::kSeparator) return run;
    if (!slot.continued) {
      run.text = CutToWidth(line.text, box.width, size_pt, run.bold, measure_, run.cut);
      return run;
    }
    // The mark stays whole while the header keeps a few characters; in a
    // column narrower than that, the header's start goes first.
    constexpr std::size_t kShortestHeader = 4;
    const double mark = measure_(kContinuedMark, size_pt, true);
    run.text = CutToWidth(line.text, std::max(0.0, box.width - mark), size_pt, true, measure_,
                          run.cut);
    const std::size_t kept = run.cut ? run.text.size() - std::string_view("…").size() : 0;
    if (run.cut && kept < std::min(kShortestHeader, line.text.size()))
      run.text = CutToWidth(line.text + std::string(kContinuedMark), box.width, size_pt, true,
                            measure_, run.cut);
    else
      run.text += kContinuedMark;
    return run;
  }

  // A back that the listing leaves empty carries the title and the summary.
  void SetBack(Sheet& sheet) const {
    if (!title_.empty()) sheet.runs.push_back(TitleAtop(back_, title_, true));
    if (setup_.summary.empty()) return;
    const double below = title_.empty() ? 0 : sheet.runs.back().box_height + kTitleGap;
    const Rect area{back_.x, back_.y + below, back_.width, back_.height - below};
    sheet.runs.push_back(Centred(setup_.summary, area.width, kSummarySize, {area.x, area.y}, 0,
                                 false));
  }

  // Headers cut to the same text lose their middles instead of their ends.
  void TellHeadersApart(CoverLayout& layout) const {
    std::map<std::string, std::vector<PlacedRun*>> cut_headers;
    for (Sheet& sheet : layout.sheets)
      for (PlacedRun& run : sheet.runs)
        if (run.line != kTitleRun && run.bold && run.cut && !run.continued)
          cut_headers[run.text].push_back(&run);
    for (auto& [text, runs] : cut_headers) {
      const bool alike = std::any_of(runs.begin(), runs.end(), [&](const PlacedRun* run) {
        return lines_[run->line].text != lines_[runs.front()->line].text;
      });
      if (!alike) continue;
      for (PlacedRun* run : runs)
        run->text = CutKeepingEnds(lines_[run->line].text, run->box_width, run->size_pt, true,
                                   measure_, run->cut);
    }
  }

  // The sheet that holds an area, with booklet sheets made as the flow
  // reaches them.
  Sheet& SheetFor(std::size_t area, CoverLayout& layout) const {
    if (area < areas_.size()) return layout.sheets.front();
    const std::size_t page = area - areas_.size();
    while (layout.booklet_pages <= static_cast<int>(page)) {
      if (layout.booklet_pages % 2 == 0) layout.sheets.emplace_back();
      Sheet& sheet = layout.sheets.back();
      const Rect& piece = booklet_[layout.booklet_pages % 2];
      sheet.pieces.push_back(piece);
      for (const Segment& mark : CropMarksOn(piece, paper_)) sheet.crop_marks.push_back(mark);
      ++layout.booklet_pages;
    }
    return layout.sheets.back();
  }

  const std::vector<ListingLine>& lines_;
  std::string title_;
  const CoverSetup& setup_;
  const MeasureText& measure_;
  PaperSize paper_;
  std::array<Rect, 2> booklet_;
  std::size_t text_lines_;  ///< lines that are not separators
  /// The areas of the first sheet that take the listing, in order.
  std::vector<Rect> areas_;
  std::vector<std::size_t> narrow_areas_;  ///< of areas_, those set in fewer columns
  Rect back_;  ///< a tray card's or DVD cover's back, inset; empty for other cases
};

}  // namespace

CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title,
                        const CoverSetup& setup, const MeasureText& measure) {
  return Layout(lines, title, setup, measure).Make();
}

CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title, Paper paper,
                        const MeasureText& measure) {
  return LayOutCover(lines, title, CoverSetup{CoverCase::kJewel, paper, ""}, measure);
}

}  // namespace tamberlo::cover
