#include "cover_layout/cover_layout.h"

namespace tamberlo::cover {

std::string CutToWidth(std::string_view text, double width, double size_pt, bool bold,
                       const MeasureText& measure, bool& cut) {
  cut = false;
  if (measure(text, size_pt, bold) <= width) return std::string(text);
  cut = true;
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  // Where a cut may fall: before each character, never inside one.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  const auto shortened = [&](std::size_t n) {
    return std::string(text.substr(0, cuts[n])) + std::string(kEllipsis);
  };
  // The widest start that still fits, found by halving: widths grow with
  // every character added.
  std::size_t fits = 0, too_wide = cuts.size();
  while (too_wide - fits > 1) {
    const std::size_t middle = (fits + too_wide) / 2;
    if (measure(shortened(middle), size_pt, bold) <= width)
      fits = middle;
    else
      too_wide = middle;
  }
  return shortened(fits);
}

}  // namespace tamberlo::cover
