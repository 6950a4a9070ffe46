#include "cover_layout/cover_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "cover_layout/column_flow.h"
#include "cover_layout/label_ring.h"
#include "cover_layout/listing_pour.h"
#include "cover_layout/ring_flow.h"

namespace tamberlo::cover {
namespace {

constexpr double kLeading = 1.2;  ///< line height per point of text size
constexpr double kColumnGap = 3;
/// The steps at which a label's area tries its first column's start.
constexpr double kRingStartStep = 0.5;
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

/// ColumnFlow as ListingPour drives a flow: its columns are as wide as
/// they are whatever the lines, and its areas never run out.
struct EvenFlow {
  ColumnFlow& flow;
  Rect box;
  bool Breaks(double height, double keep, double, double) const {
    return flow.Breaks(height, keep);
  }
  bool PlaceLine(double height, double keep, double, double) {
    box = flow.PlaceLine(height, keep);
    return true;
  }
  void PlaceGap(double height) { box = flow.PlaceGap(height); }
};

/// The listing poured into a label's ring at one size: the slots in order,
/// each with its box, and where the pour stands.
struct RingPour {
  ListingPour pour;
  std::vector<Slot> slots;
  std::vector<Rect> boxes;
  bool done = false;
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
    if (!label_) cover_areas_ = areas_.size();
    const Setting setting = label_ ? ChooseForLabel() : Choose();
    layout.size_pt = setting.size_pt;
    layout.columns = setting.columns;
    SetListing(setting, layout);
    TellHeadersApart(layout);
    // Last on the sheet, as it reads: after the title and the listing.
    if (number_) layout.sheets.front().runs.push_back(*number_);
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
    label_ = true;
    label_centre_ = centres[0];
    label_reserved_ = reserved;
    if (setup_.number > 0) {
      number_ = RimNumber(centres[0]);
      number_reserved_ = label_centre_.y + kRingOuter - number_->origin.y + kTitleGap;
    }
    cover_areas_ = RingFlow::kAreas;
    return sheet;
  }

  void MarkPieces(Sheet& sheet) const {
    for (const Rect& piece : sheet.pieces)
      for (const Segment& mark : CropMarksOn(piece, paper_)) sheet.crop_marks.push_back(mark);
  }

  // The front's inset area, with the title at its top when there is one
  // and the disc's number in its bottom right corner when there is one.
  Rect FrontArea(const Rect& front, Sheet& sheet) {
    Rect area = front.Inset(kInset);
    if (setup_.number > 0) {
      number_ = CornerNumber(area);
      area.height -= number_->box_height + kTitleGap;
    }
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

  // The disc's number, right-aligned at the bottom of area.
  PlacedRun CornerNumber(const Rect& area) const {
    PlacedRun run = NumberRun(area.width);
    run.origin = {area.Right() - run.box_width, area.Bottom() - run.box_height};
    return run;
  }

  // The disc's number centred below the hole, its box's lower corners on
  // the ring's outer edge: as near the rim as the ring lets text stand.
  PlacedRun RimNumber(Point centre) const {
    PlacedRun run = NumberRun(2 * HalfChord(kRingInner));
    const double bottom = HalfChord(run.box_width / 2);
    run.origin = {centre.x - run.box_width / 2, centre.y + bottom - run.box_height};
    return run;
  }

  // The number's run, as wide as its text (never wider than room).
  PlacedRun NumberRun(double room) const {
    PlacedRun run;
    run.text = CutToWidth(DiscNumberText(setup_.number), room, kDiscNumberSize, false, measure_, run.cut);
    run.box_width = measure_(run.text, kDiscNumberSize, false);
    run.box_height = LineHeight(kDiscNumberSize);
    run.size_pt = kDiscNumberSize;
    return run;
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
    if (index < areas_.size()) return {areas_[index], columns};
    return {booklet_[(index - cover_areas_) % 2].Inset(kInset), columns};
  }

  ColumnFlow Flow(const Setting& setting, std::size_t first_area = 0) const {
    return ColumnFlow([this, columns = setting.columns, first_area](std::size_t index) {
      return AreaAt(first_area + index, columns);
    }, kColumnGap);
  }

  /// Places the rest of pour's lines in flow, whose areas are numbered from
  /// first_area, calling place(slot, box, area) for each until place
  /// returns false.
  template <typename Place>
  void Pour(ListingPour& pour, ColumnFlow& flow, std::size_t first_area, Place&& place) const {
    EvenFlow even{flow, {}};
    bool go = true;
    while (go && pour.Step(even, [&](Slot slot) {
      go = place(slot, even.box, first_area + flow.Area());
    }) == PourStep::kPlaced) {
    }
  }

  ListingPour NewPour(double size_pt) const {
    return ListingPour(lines_, LineHeight(size_pt), [](Slot) { return 0.0; });
  }

  bool Fits(const Setting& setting) const {
    // More lines than the columns' height could hold even without gaps and
    // with no room lost at column ends: no need to pour them.
    double room = 0;
    for (std::size_t i = 0; i < areas_.size(); ++i)
      room += AreaAt(i, setting.columns).columns * areas_[i].height;
    if (static_cast<double>(text_lines_) * LineHeight(setting.size_pt) > room) return false;
    ColumnFlow flow = Flow(setting);
    ListingPour pour = NewPour(setting.size_pt);
    bool fits = true;
    Pour(pour, flow, 0, [&](Slot, const Rect&, std::size_t area) {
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

  /// What a slot's text needs at size_pt. A header set again asks only for
  /// itself and an ellipsis: its column is as wide as its names need, and
  /// the mark shows as far as that width lets it.
  double SlotWidth(Slot slot, double size_pt) const {
    const ListingLine& line = lines_[slot.line];
    if (line.kind == LineKind::kSeparator) return 0;
    const bool bold = line.kind == LineKind::kHeader;
    return measure_(slot.continued ? line.text + "…" : line.text, size_pt, bold);
  }

  // A label's pours measure the same lines again and again: each slot is
  // measured once per size, and only the slots the ring reaches.
  ListingPour NewRingPour(double size_pt) const {
    constexpr double kUnknown = -1;
    auto widths = std::make_shared<std::vector<double>>(2 * lines_.size(), kUnknown);
    return ListingPour(lines_, LineHeight(size_pt), [this, size_pt, widths](Slot slot) {
      double& width = (*widths)[2 * slot.line + slot.continued];
      if (width == kUnknown) width = SlotWidth(slot, size_pt);
      return width;
    });
  }

  // Of the starts of an area's first column, the one that takes the most
  // lines, and of those the one whose columns stand most nearly centred.
  double BestStart(std::size_t area, const RingFlow& flow, const ListingPour& pour) const {
    double best = flow.StartFrom(area);
    std::size_t most = 0;
    double nearest = std::numeric_limits<double>::infinity();
    const double last = flow.StartTo(area);
    for (double x = flow.StartFrom(area); x <= last + 1e-9; x += kRingStartStep) {
      RingFlow trial_flow = flow;
      ListingPour trial = pour;
      trial_flow.StartArea(area, x);
      trial.NewArea();
      while (trial.Step(trial_flow, [](Slot) {}) == PourStep::kPlaced) {
      }
      const double off =
          std::abs((trial_flow.UsedLeft() + trial_flow.UsedRight()) / 2 - flow.Middle(area));
      if (trial.Next() > most || (trial.Next() == most && off < nearest - 1e-9)) {
        best = x;
        most = trial.Next();
        nearest = off;
      }
    }
    return best;
  }

  RingFlow NewRingFlow() const {
    return RingFlow(label_centre_, label_reserved_, kColumnGap, number_reserved_);
  }

  RingPour PourRing(double size_pt) const {
    RingPour ring{NewRingPour(size_pt), {}, {}, false};
    RingFlow flow = NewRingFlow();
    for (std::size_t area = 0; area < RingFlow::kAreas && !ring.done; ++area) {
      flow.StartArea(area, BestStart(area, flow, ring.pour));
      ring.pour.NewArea();
      PourStep step;
      while ((step = ring.pour.Step(flow, [&](Slot slot) { ring.slots.push_back(slot); })) ==
             PourStep::kPlaced) {
      }
      ring.done = step == PourStep::kDone;
    }
    ring.boxes = flow.Boxes();
    return ring;
  }

  // Whether a name that a full chord of the ring holds at the smallest size
  // was cut: the text must get smaller first.
  bool CutsAName(const RingPour& ring, double size_pt) const {
    const double widest = NewRingFlow().Widest(1, LineHeight(kSmallestLabelSize));
    for (std::size_t i = 0; i < ring.slots.size(); ++i) {
      const Slot slot = ring.slots[i];
      if (slot.continued || lines_[slot.line].kind == LineKind::kSeparator) continue;
      if (SlotWidth(slot, size_pt) > ring.boxes[i].width + 1e-9 &&
          SlotWidth(slot, kSmallestLabelSize) <= widest)
        return true;
    }
    return false;
  }

  // A label shrinks its text to kSmallestLabelSize before any name is cut
  // or any line leaves the ring for the booklet.
  Setting ChooseForLabel() const {
    const int steps = static_cast<int>((kLargestSize - kSmallestLabelSize) / kSizeStep);
    for (int step = 0; step <= steps; ++step) {
      const double size = kLargestSize - step * kSizeStep;
      const RingPour ring = PourRing(size);
      if (ring.done && !CutsAName(ring, size)) return {size, kMostColumns};
    }
    return {kSmallestLabelSize, kMostColumns};
  }

  void SetListing(const Setting& setting, CoverLayout& layout) const {
    if (label_) return SetLabelListing(setting, layout);
    ColumnFlow flow = Flow(setting);
    ListingPour pour = NewPour(setting.size_pt);
    std::size_t last_area = 0;
    Pour(pour, flow, 0, [&](Slot slot, const Rect& box, std::size_t area) {
      last_area = area;
      SheetFor(area, layout).runs.push_back(ListingRun(slot, box, setting.size_pt));
      return true;
    });
    if (last_area == 0 && back_.width > 0) SetBack(layout.sheets.front());
  }

  // What the ring cannot hold goes on in booklet pages.
  void SetLabelListing(const Setting& setting, CoverLayout& layout) const {
    RingPour ring = PourRing(setting.size_pt);
    Sheet& face = layout.sheets.front();
    for (std::size_t i = 0; i < ring.slots.size(); ++i)
      face.runs.push_back(ListingRun(ring.slots[i], ring.boxes[i], setting.size_pt));
    if (ring.done) return;
    ColumnFlow booklet = Flow(setting, cover_areas_);
    ring.pour.NewArea();
    Pour(ring.pour, booklet, cover_areas_, [&](Slot slot, const Rect& box, std::size_t area) {
      SheetFor(area, layout).runs.push_back(ListingRun(slot, box, setting.size_pt));
      return true;
    });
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
    // A label's columns are as wide as their names need: the header set
    // again stays whole and its mark gives way.
    if (label_) {
      run.text = CutToWidth(line.text + std::string(kContinuedMark), box.width, size_pt, true,
                            measure_, run.cut);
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
    if (area < cover_areas_) return layout.sheets.front();
    const std::size_t page = area - cover_areas_;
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
  /// The areas of the first sheet, areas_ or a label's ring's.
  std::size_t cover_areas_ = 0;
  bool label_ = false;
  Point label_centre_;      ///< of the first label, which the listing is set on
  double label_reserved_ = 0;  ///< kept above the hole for the title
  double number_reserved_ = 0;  ///< kept above the ring's bottom edge for the number
  std::optional<PlacedRun> number_;  ///< the disc's number, when it has one
  Rect back_;  ///< a tray card's or DVD cover's back, inset; empty for other cases
};

}  // namespace

std::string DiscNumberText(std::int64_t number) { return "№ " + std::to_string(number); }

CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title,
                        const CoverSetup& setup, const MeasureText& measure) {
  return Layout(lines, title, setup, measure).Make();
}

CoverLayout LayOutCover(const std::vector<ListingLine>& lines, std::string_view title, Paper paper,
                        const MeasureText& measure) {
  return LayOutCover(lines, title, CoverSetup{CoverCase::kJewel, paper, ""}, measure);
}

}  // namespace tamberlo::cover
