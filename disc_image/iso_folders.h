// The folder tree of an ISO 9660 image, read through libarchive.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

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

/// Where an entry's bytes lie: data_offset is the image's byte its data
/// starts at, the read's own position, so files come in the order of their
/// data on the disc; hardlink names the entry (path below the root) whose
/// data this one shares, or is null.
struct IsoEntryPlace {
  std::uint64_t data_offset = 0;
  const char* hardlink = nullptr;
};

/// The same read, each entry handed to visit (names below the root, never
/// empty) instead of a tree.
using IsoEntryVisitor = std::function<void(const std::vector<std::string_view>& names, bool folder,
                                           const EntryInfo& info, const IsoEntryPlace& place)>;
DiscDamage::Reason ReadIsoEntries(GuardedSource& image, const IsoEntryVisitor& visit);

}  // namespace tamberlo
