#include "disc_image/iso_records.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "disc_image/descriptor_file.h"
#include "disc_image/disc_name.h"
#include "disc_image/disc_time.h"

namespace tamberlo {
namespace {

constexpr std::size_t kSmallestRecord = 34;
constexpr std::size_t kNameAt = 33;
constexpr unsigned kFolderFlag = 0x02;
constexpr unsigned kMoreExtentsFlag = 0x80;
// Deeper than any file system a disc is mounted with allows a path to go.
constexpr std::size_t kDeepestFolder = 1000;
constexpr std::size_t kRun = 32;

// A record's 7-byte time: years since 1900, month, day, hour, minute,
// second, and the offset from UTC in quarter hours.
std::int64_t RecordTime(const unsigned char* at) {
  const auto offset = static_cast<signed char>(at[6]);
  const int quarters = offset >= -48 && offset <= 52 ? offset : 0;
  return CivilTimeToUtc(1900 + at[0], at[1], at[2], at[3], at[4], at[5], quarters * 15).value_or(0);
}

std::string RecordName(const unsigned char* bytes, std::size_t size, bool joliet) {
  std::string name = joliet ? Utf16BeToUtf8(bytes, size & ~std::size_t{1})
                            : std::string(reinterpret_cast<const char*>(bytes), size);
  const std::size_t version = name.rfind(';');
  if (version != std::string::npos) name.resize(version);
  if (!joliet && name.size() > 1 && name.back() == '.') name.pop_back();
  return DiscName(name);
}

struct PendingFolder {
  std::uint32_t extent;
  std::uint32_t size;
  DiscTree::FolderIndex index;
  std::size_t depth;
};

/// One pass over the folders, without recursion: the folders still to read
/// wait in pending. The first fault met is the one reported.
struct RecordWalk {
  GuardedSource& image;
  DiscTree& tree;
  bool joliet;
  DiscDamage::Reason fault = DiscDamage::Reason::kNone;
  std::vector<PendingFolder> pending{};
  /// Each folder's records are read once: a record that names a folder read
  /// already (itself, an ancestor) leads round a loop.
  std::unordered_set<std::uint32_t> read{};
  std::vector<unsigned char> records{};
  /// A file in several extents: the sizes of those before its last record.
  std::uint64_t extents_size = 0;
  bool too_many = false;

  void Note(DiscDamage::Reason problem) {
    if (fault == DiscDamage::Reason::kNone) fault = problem;
  }

  // Records never cross a sector's end: the folder is read a run of sectors
  // at a time, however large it claims to be.
  void Folder(const PendingFolder& folder) {
    if (!read.insert(folder.extent).second) {
      Note(DiscDamage::Reason::kRepeatedEntries);
      return;
    }
    extents_size = 0;
    for (std::uint64_t offset = 0; offset < folder.size && !too_many; offset += records.size()) {
      const auto wanted = static_cast<std::size_t>(
          std::min<std::uint64_t>(kRun * kLogicalSector, folder.size - offset));
      records.resize(wanted);
      const std::int64_t got = image.ReadAt(
          std::uint64_t{folder.extent} * kLogicalSector + offset, records.data(), wanted);
      if (got != static_cast<std::int64_t>(wanted)) {
        Note(DiscDamage::Reason::kUnreadableFolder);
        return;
      }
      for (std::size_t sector = 0; sector < wanted && !too_many; sector += kLogicalSector)
        Sector(records.data() + sector, std::min(kLogicalSector, wanted - sector), folder);
    }
  }

  void Sector(const unsigned char* bytes, std::size_t size, const PendingFolder& folder) {
    for (std::size_t at = 0; at < size;) {
      const std::size_t length = bytes[at];
      // A zero length ends the sector's records.
      if (length == 0) return;
      if (length < kSmallestRecord || at + length > size || kNameAt + bytes[at + 32] > length) {
        Note(DiscDamage::Reason::kUnreadableRecords);
        return;
      }
      const unsigned char* record = bytes + at;
      at += length;
      const std::size_t name_size = record[32];
      // "." and "..": the folder itself and its parent.
      if (name_size == 1 && record[kNameAt] <= 1) continue;
      if (tree.EntryCount() >= image.DistinctBytesRead() / kSmallestRecord) {
        Note(DiscDamage::Reason::kTooManyEntries);
        too_many = true;
        return;
      }
      const bool is_folder = (record[25] & kFolderFlag) != 0;
      const std::uint32_t data_size = Le32(record + 10);
      if (!is_folder && (record[25] & kMoreExtentsFlag) != 0) {
        extents_size += data_size;
        continue;
      }
      const std::string name = RecordName(record + kNameAt, name_size, joliet);
      const EntryInfo info{static_cast<std::int64_t>(extents_size + data_size),
                           RecordTime(record + 18), true};
      extents_size = 0;
      if (name.empty() || name == "." || name == "..") continue;
      const DiscTree::FolderIndex added = tree.AddEntry(folder.index, name, is_folder, info);
      if (!is_folder) continue;
      if (folder.depth >= kDeepestFolder)
        Note(DiscDamage::Reason::kTooDeep);
      else
        pending.push_back({Le32(record + 2), data_size, added, folder.depth + 1});
    }
  }
};

}  // namespace

bool HasRockRidge(GuardedSource& image, const VolumeDescriptors& descriptors) {
  unsigned char sector[kLogicalSector];
  if (descriptors.primary_root == 0 ||
      image.ReadAt(std::uint64_t{descriptors.primary_root} * kLogicalSector, sector,
                   kLogicalSector) != static_cast<std::int64_t>(kLogicalSector))
    return false;
  const std::size_t length = sector[0];
  std::size_t use = kNameAt + sector[32];
  use += use % 2;
  return length >= kSmallestRecord && use + 7 <= length && sector[use] == 'S' &&
         sector[use + 1] == 'P' && sector[use + 4] == 0xBE && sector[use + 5] == 0xEF;
}

DiscDamage::Reason ReadIsoRecords(GuardedSource& image, const VolumeDescriptors& descriptors,
                                  bool joliet, DiscTree& tree) {
  RecordWalk walk{image, tree, joliet};
  walk.pending.push_back({joliet ? descriptors.joliet_root : descriptors.primary_root,
                          joliet ? descriptors.joliet_root_size : descriptors.primary_root_size,
                          DiscTree::kRoot, 1});
  while (!walk.pending.empty() && !walk.too_many) {
    const PendingFolder folder = walk.pending.back();
    walk.pending.pop_back();
    if (image.StopAsked() || image.OverBudget()) break;
    walk.Folder(folder);
  }
  if (image.StopAsked()) return DiscDamage::Reason::kNone;
  if (image.OverBudget()) return DiscDamage::Reason::kReadTooMuch;
  return walk.fault;
}

}  // namespace tamberlo
