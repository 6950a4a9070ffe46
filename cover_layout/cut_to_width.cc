#include "cover_layout/cover_layout.h"
#include "platform/core/utf8.h"

namespace tamberlo::cover {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Where a cut may fall: before each character, never inside one, a stray
// byte being a character of its own as everywhere else; the text's end last.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); i += DecodeUtf8(text, i).bytes) cuts.push_back(i);
  cuts.push_back(text.size());
  return cuts;
}

// The shortened text that keeps the most characters and still fits, found
// by halving (widths grow with every character kept); shortened(n) keeps n
// characters of the text's total.
template <typename Shortened>
std::string Widest(std::size_t total, double width, double size_pt, bool bold,
                   const MeasureText& measure, Shortened&& shortened) {
  std::size_t fits = 0, too_wide = total;
  while (too_wide - fits > 1) {
    const std::size_t middle = (fits + too_wide) / 2;
    if (measure(shortened(middle), size_pt, bold) <= width)
      fits = middle;
    else
      too_wide = middle;
  }
  return shortened(fits);
}

}  // namespace

std::string CutToWidth(std::string_view text, double width, double size_pt, bool bold,
                       const MeasureText& measure, bool& cut) {
  cut = false;
  if (measure(text, size_pt, bold) <= width) return std::string(text);
  cut = true;
  const std::vector<std::size_t> cuts = CharacterStarts(text);
  return Widest(cuts.size() - 1, width, size_pt, bold, measure, [&](std::size_t n) {
    return std::string(text.substr(0, cuts[n])) + std::string(kEllipsis);
  });
}

// A third of what is kept comes from the start and the rest from the end:
// names alike at the start (one maker's, one series') mostly differ late.
std::string CutKeepingEnds(std::string_view text, double width, double size_pt, bool bold,
                           const MeasureText& measure, bool& cut) {
  cut = false;
  if (measure(text, size_pt, bold) <= width) return std::string(text);
  cut = true;
  const std::vector<std::size_t> cuts = CharacterStarts(text);
  const std::size_t total = cuts.size() - 1;
  return Widest(total, width, size_pt, bold, measure, [&](std::size_t n) {
    const std::size_t head = n / 3, tail = n - head;
    return std::string(text.substr(0, cuts[head])) + std::string(kEllipsis) +
           std::string(text.substr(cuts[total - tail]));
  });
}

}  // namespace tamberlo::cover
