// An MDS descriptor: the binary track table written beside an .mdf file of
// raw sectors, naming each track's mode, sector size and offset.
#pragma once

#include <string>

#include "disc_image/track_layout.h"

namespace tamberlo {

/// Reads the descriptor at path into layout, the tracks lying in the data
/// file it names (the .mdf of the same name for "*.mdf"). Returns false with
/// the fault as one English line when the descriptor is cut short, names a
/// missing file or a track the file does not hold.
bool ReadMdsDescriptor(const std::string& path, TrackLayout& layout, std::string& fault);

}  // namespace tamberlo
