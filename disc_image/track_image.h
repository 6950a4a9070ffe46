// A CD image kept with its tracks (BIN/CUE, NRG, MDF/MDS, CloneCD, or bare
// raw sectors) opened as a DiscImage: the first data track's file system
// read through a sector-translating source, the audio tracks named beside it.
#pragma once

#include <optional>
#include <string>

#include "disc_image/disc_image.h"

namespace tamberlo {

/// Opens the CD image at path: nothing when the file is no CD image kept
/// with tracks (a plain ISO, or no image); else the image, or why it cannot
/// be read.
std::optional<OpenedImage> OpenTrackImage(const std::string& path);

}  // namespace tamberlo
