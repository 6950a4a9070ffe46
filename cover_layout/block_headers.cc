#include "cover_layout/block_headers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tamberlo::cover {
namespace {

// The search follows nesting this deep at most, which bounds its memory and
// time per line whatever the listing; deeper headers read as names.
constexpr int kDeepest = 64;
constexpr int kUnreached = std::numeric_limits<int>::min();

bool HasLowerCaseAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool HasAsciiLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// A state of the reading: how many blocks are open, and whether a name came
// last (after a name, only names or the separator may follow).
struct State {
  int depth;
  bool after_name;
  int Index() const { return 2 * depth + after_name; }
};

enum Step : std::uint8_t { kNone, kOpen, kName, kClose, kCloseAtTop };

struct Back {
  Step step = kNone;
  bool after_name = false;  ///< of the state before this line
};

class Reader {
 public:
  Reader(const std::vector<ListingLine>& lines, bool strict) : lines_(lines), strict_(strict) {}

  /// Finds the best reading; false when none exists within kDeepest.
  bool Read(std::vector<bool>& headers) {
    const std::size_t width = 2 * (kDeepest + 2);
    std::vector<int> score(width, kUnreached), next(width);
    score[State{0, false}.Index()] = 0;
    // Each line keeps the backs of the depths reachable so far only: real
    // listings nest a few levels deep, not kDeepest.
    int reach = 0;  ///< the deepest state reached so far
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      starts_.push_back(backs_.size());
      backs_.resize(backs_.size() + 2 * (std::min(reach + 1, kDeepest) + 1));
      std::fill(next.begin(), next.end(), kUnreached);
      for (int depth = 0; depth <= reach; ++depth)
        for (const bool after_name : {false, true}) {
          const State from{depth, after_name};
          if (score[from.Index()] != kUnreached) Advance(i, from, score[from.Index()], next);
        }
      score.swap(next);
      const int deeper = std::min(reach + 1, kDeepest);
      if (score[State{deeper, false}.Index()] != kUnreached) reach = deeper;
    }
    return Finish(score, headers);
  }

 private:
  void Offer(std::size_t i, State from, State to, Step step, int value, std::vector<int>& next) {
    if (to.depth > kDeepest || value <= next[to.Index()]) return;
    next[to.Index()] = value;
    backs_[starts_[i] + to.Index()] = {step, from.after_name};
  }

  void Advance(std::size_t i, State from, int value, std::vector<int>& next) {
    const ListingLine& line = lines_[i];
    // Once the root block has closed, a strict reading takes nothing more.
    const bool closed = strict_ && i > 0 && from.depth == 0;
    if (closed) return;
    if (line.kind == LineKind::kSeparator) {
      if (from.depth > 0)
        Offer(i, from, {from.depth - 1, false}, kClose, value, next);
      else if (!strict_)
        Offer(i, from, {0, false}, kCloseAtTop, value, next);
      return;
    }
    if (from.depth > 0 || !strict_) Offer(i, from, {from.depth, true}, kName, value, next);
    if (!from.after_name && !line.text.empty() && !HasLowerCaseAscii(line.text))
      Offer(i, from, {from.depth + 1, false}, kOpen, value + HeaderWorth(i), next);
  }

  // A line with ASCII letters, all upper case, reads as a header more surely
  // than one in another script; and a listing opens with its root's header.
  // A strict reading has as many headers as separators whatever it chooses;
  // a loose one prefers blocks to loose names.
  int HeaderWorth(std::size_t i) const {
    return 1 + (HasAsciiLetter(lines_[i].text) ? 2 : 0) + (i == 0 ? 2 : 0);
  }

  bool Finish(const std::vector<int>& score, std::vector<bool>& headers) const {
    // A strict reading closes every block; another may leave some open (a
    // stopped scan), at a cost for each.
    int best = kUnreached;
    State end{0, false};
    for (int depth = 0; depth <= (strict_ ? 0 : kDeepest); ++depth)
      for (const bool after_name : {false, true}) {
        const int value = score[State{depth, after_name}.Index()];
        if (value == kUnreached || value - depth <= best) continue;
        best = value - depth;
        end = {depth, after_name};
      }
    if (best == kUnreached) return false;
    headers.assign(lines_.size(), false);
    State at = end;
    for (std::size_t i = lines_.size(); i-- > 0;) {
      const Back back = backs_[starts_[i] + at.Index()];
      headers[i] = back.step == kOpen;
      const int depth = back.step == kOpen    ? at.depth - 1
                        : back.step == kClose ? at.depth + 1
                                              : at.depth;
      at = {depth, back.after_name};
    }
    return true;
  }

  const std::vector<ListingLine>& lines_;
  bool strict_;
  std::vector<Back> backs_;  ///< per line and state: how the best reading got there
  std::vector<std::size_t> starts_;  ///< where each line's backs begin
};

}  // namespace

void MarkHeaders(std::vector<ListingLine>& lines) {
  std::vector<bool> headers;
  // The loose reading, where names and separators may stand outside every
  // block, always finds one.
  if (!Reader(lines, true).Read(headers)) Reader(lines, false).Read(headers);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind != LineKind::kSeparator)
      lines[i].kind = headers[i] ? LineKind::kHeader : LineKind::kName;
}

}  // namespace tamberlo::cover
