// A bare image of raw CD sectors (a .bin without its cue sheet, an .mdf
// without its descriptor, an .img without its CloneCD sheet), told by the
// sector size at which its volume descriptors are found.
#pragma once

#include <optional>
#include <string>

#include "disc_image/track_layout.h"

namespace tamberlo {

/// The format of the sectors of the file at path when they are raw (2352
/// or 2448 bytes with the sync pattern, or 2336 Mode 2) and sector 16 holds
/// an ISO 9660 or UDF volume descriptor; none otherwise, plain 2048-byte
/// images included.
std::optional<SectorFormat> RawSectorFormat(const std::string& path);

/// The file at path as one data track of sectors in format.
TrackLayout RawImageLayout(const std::string& path, SectorFormat format, std::uint64_t size);

}  // namespace tamberlo
