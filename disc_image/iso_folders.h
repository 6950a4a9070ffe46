// The folder tree of an ISO 9660 image, read through libarchive.
#pragma once

#include "disc_image/disc_damage.h"
#include "disc_image/disc_tree.h"
#include "disc_image/guarded_source.h"

namespace tamberlo {

/// Adds every entry of the ISO 9660 image to tree, named as libarchive
/// chooses: Rock Ridge names as stored, else Joliet names as UTF-8, else the
/// plain names without their ";1" version and a lone trailing dot. Returns
/// the first fault met (kNone when there was none); the tree then holds
/// what was read before it. Ends early, with kNone, once a stop is asked.
DiscDamage::Reason ReadIsoFolders(GuardedSource& image, DiscTree& tree);

}  // namespace tamberlo
