// A cue sheet (.cue): the text that names a CD image's files, its tracks,
// their modes and where each begins, with titles and performers.
#pragma once

#include <string>

#include "disc_image/track_layout.h"

namespace tamberlo {

/// Reads the cue sheet at path into layout: FILE (relative to the sheet's
/// folder), TRACK n AUDIO|MODE1/2048|MODE1/2352|MODE2/2336|MODE2/2352,
/// INDEX, PREGAP, TITLE and PERFORMER; other commands are passed over.
/// Returns false with the fault as one English line when the sheet cannot
/// be read, names a missing file or a track its file does not hold.
bool ReadCueSheet(const std::string& path, TrackLayout& layout, std::string& fault);

}  // namespace tamberlo
