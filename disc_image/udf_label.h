// The label a desktop mounts a UDF volume under: its logical volume
// identifier, as blkid reports it (LABEL), which may differ from the
// primary descriptor's volume identifier.
#pragma once

#include <cstddef>
#include <string>

#include "disc_image/image_source.h"

namespace tamberlo {

/// The logical volume identifier of image's UDF volume as UTF-8, trailing
/// blanks dropped; empty when there is none. Reads the anchor in block 256
/// and at most a few blocks of the descriptor sequence it points at.
std::string UdfLogicalVolumeId(ImageSource& image);

/// A UDF d-string (compression ID 8 or 16, then the characters, its last
/// byte the count of bytes used) of size bytes as UTF-8.
std::string UdfDStringToUtf8(const unsigned char* field, std::size_t size);

}  // namespace tamberlo
