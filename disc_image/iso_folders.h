// The folder tree of an ISO 9660 image, read through libarchive.
#pragma once

#include <string>

#include "disc_image/disc_tree.h"

namespace tamberlo {

/// Adds every entry of the ISO 9660 image open as fd (read from its start)
/// to tree, named as libarchive chooses: Rock Ridge names as stored, else
/// Joliet names as UTF-8, else the plain names without their ";1" version
/// and a lone trailing dot. Returns what could not be read as one English
/// line, or "" when everything could.
std::string ReadIsoFolders(int fd, DiscTree& tree);

}  // namespace tamberlo
