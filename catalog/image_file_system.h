// Which file system of a disc image its folders are read from, for the disc
// record: the one the image's reader prefers, UDF, then Rock Ridge, then
// Joliet, then plain ISO 9660.
#pragma once

#include <string>

namespace tamberlo {

/// "UDF", "Rock Ridge", "Joliet" or "ISO 9660" for the image at path; ""
/// when it cannot be read.
std::string ImageFileSystem(const std::string& path);

}  // namespace tamberlo
