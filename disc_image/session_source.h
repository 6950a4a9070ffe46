// A data track whose ISO 9660 file system counts its sectors from the start
// of the disc rather than of the track, as a later session's does (an
// Enhanced CD's data after its audio, a disc written in several sessions).
#pragma once

#include <memory>

#include "disc_image/image_source.h"

namespace tamberlo {

/// track as its file system addresses it: unchanged when the file system
/// counts from the track's start (or is none that tells), else with the
/// track's sectors at the disc addresses its root folder's record shows,
/// its volume descriptors staying where a reader looks for them.
std::unique_ptr<ImageSource> AddressedAsOnDisc(std::unique_ptr<ImageSource> track);

}  // namespace tamberlo
