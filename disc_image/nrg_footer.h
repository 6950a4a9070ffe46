// An NRG image: the disc's sectors followed by a footer of chunks (track
// tables DAOX/DAOI for disc-at-once, ETN2/ETNF for track-at-once, cue
// chunks CUEX/CUES), found from the file's last bytes (NER5 or NERO).
#pragma once

#include <string>

#include "disc_image/track_layout.h"

namespace tamberlo {

/// Reads the footer of the NRG image at path into layout. Returns false
/// with the fault as one English line when there is no footer or it
/// declares what the file cannot hold.
bool ReadNrgFooter(const std::string& path, TrackLayout& layout, std::string& fault);

}  // namespace tamberlo
