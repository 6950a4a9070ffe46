// DiscDamage: what was wrong with a disc image whose folders were read.
#pragma once

#include <cstdint>
#include <string>

namespace tamberlo {

/// What was wrong with an image whose folders were read, as facts: each
/// program words them in its own language. The read goes on past a fault
/// where it can, so that the tree holds every entry whose record was read.
struct DiscDamage {
  enum class Reason {
    kNone,
    /// Folder records that the file system's reader could not make sense of.
    kUnreadableRecords,
    /// A folder whose records cannot be read at all.
    kUnreadableFolder,
    /// The read went past figure bytes, several times the image's size:
    /// records that lead round in a loop.
    kReadTooMuch,
    /// The folders hold more entries than the image has room for (each
    /// record takes some bytes): folders that hold themselves.
    kTooManyEntries,
    /// Folders nested deeper than a path can go.
    kTooDeep,
  };
  /// The first fault met while reading the folders.
  Reason reason = Reason::kNone;
  std::uint64_t figure = 0;
  /// The image ends this many bytes before the size its volume declares;
  /// the missing bytes were read as zeros.
  std::uint64_t missing_bytes = 0;
  /// The image has a UDF volume that could not be read: its ISO 9660 names
  /// are listed instead.
  bool udf_unreadable = false;

  bool Any() const { return reason != Reason::kNone || missing_bytes != 0 || udf_unreadable; }
};

/// The damage as one English line for a command-line program ("" for none).
std::string DescribeInEnglish(const DiscDamage& damage);

}  // namespace tamberlo
