// The folder tree of an ISO 9660 volume read from its directory records
// directly: for Joliet names, which libarchive would turn to another
// Unicode form, and for volumes libarchive gives up on (a Video CD's files
// lie in tracks after the file system's own).
#pragma once

#include <cstdint>

#include "disc_image/disc_damage.h"
#include "disc_image/disc_tree.h"
#include "disc_image/guarded_source.h"
#include "disc_image/volume_descriptors.h"

namespace tamberlo {

/// True when the volume's root folder carries Rock Ridge records (the
/// System Use Sharing Protocol's "SP" entry in its first record).
bool HasRockRidge(GuardedSource& image, const VolumeDescriptors& descriptors);

/// Adds every entry below the root the descriptors name (Joliet's when
/// joliet, else the primary's) to tree, with sizes and times; names as
/// stored (Joliet's as UTF-8, code points kept), without their ";1" version
/// and a lone trailing dot, as DiscName makes them. Returns the first fault
/// met; the read goes on past it where it can, and ends early, with kNone,
/// once a stop is asked.
DiscDamage::Reason ReadIsoRecords(GuardedSource& image, const VolumeDescriptors& descriptors,
                                  bool joliet, DiscTree& tree);

}  // namespace tamberlo
