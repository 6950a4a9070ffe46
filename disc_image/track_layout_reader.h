// Tells which kind of CD image a file is, from its name and, for a bare
// file of raw sectors, its bytes, and reads its tracks.
#pragma once

#include <string>

#include "disc_image/track_layout.h"

namespace tamberlo {

enum class LayoutRead {
  /// No CD image with tracks: a plain 2048-byte image, or no image at all.
  kNone,
  kRead,
  /// A CD image whose tracks cannot be read; the fault says why.
  kFault,
};

/// Reads the tracks of the CD image at path: a .cue, .nrg, .mds or .ccd by
/// its descriptor; a .bin, .mdf or .img by the descriptor of the same name
/// beside it, else, as any other file, by its sector size.
LayoutRead ReadTrackLayout(const std::string& path, TrackLayout& layout, std::string& fault);

}  // namespace tamberlo
