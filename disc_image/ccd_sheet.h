// A CloneCD sheet (.ccd): the text beside an .img of raw 2352-byte sectors
// (and an optional .sub of subchannel data) that tells each track's mode
// and first sector.
#pragma once

#include <string>

#include "disc_image/track_layout.h"

namespace tamberlo {

/// Reads the sheet at path into layout, the tracks lying in the .img of the
/// same name beside it. Returns false with the fault as one English line
/// when the sheet lists no track, or a track the .img does not hold.
bool ReadCcdSheet(const std::string& path, TrackLayout& layout, std::string& fault);

}  // namespace tamberlo
