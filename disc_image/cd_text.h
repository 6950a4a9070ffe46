// CD-Text: the titles and performers an audio CD carries for itself and its
// tracks, read from the packs a drive hands over. The packs come from the
// disc, so they are read as untrusted: only the first block, in ISO 8859-1
// or ASCII, any control character dropped, every text cut to a bound.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamberlo {

struct CdText {
  /// The disc's own; empty when the packs name none.
  std::string title;
  std::string performer;
  /// By track number (index 0 unused), as UTF-8; empty where none is named.
  std::vector<std::string> track_titles;
  std::vector<std::string> track_performers;
};

/// Reads packs, 18 bytes each (a trailing part pack is ignored).
CdText ParseCdText(std::string_view packs);

}  // namespace tamberlo
