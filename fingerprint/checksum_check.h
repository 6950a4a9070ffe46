// ChecksumCheck: the files a checksum list names, read through the
// fingerprint reader (in the order they lie on the medium, a failing or hung
// read handled as anywhere else) and compared with the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fingerprint/checksum_list.h"
#include "fingerprint/fingerprint.h"
#include "platform/core/result.h"

namespace tamberlo {

struct ChecksumVerdict {
  enum class Kind : std::uint8_t { kSame, kDiffers, kMissing, kUnreadable, kNotChecked };
  std::size_t line = 0;
  std::string name;
  Kind kind = Kind::kNotChecked;
  /// kUnreadable: the byte at which the file's first read failed, and why.
  std::uint64_t failed_at = 0;
  int error = 0;
};

struct ChecksumCheck {
  /// One an entry of the list, in its order.
  std::vector<ChecksumVerdict> verdicts;
  /// The list's lines that could not be read, counted from 1.
  std::vector<std::size_t> malformed;
  bool stopped = false;
  bool read_abandoned = false;
};

/// Checks the entries of list, whose names are taken from folder (a name
/// starting with '/' as it is). options.kind is set from the list's kind.
ChecksumCheck CheckChecksums(const ChecksumList& list, DigestKind kind, const std::string& folder,
                             FingerprintOptions options);

/// Reads the checksum list at path (its kind by its name, see
/// ChecksumListKind) and checks it against the files beside it. Fails with
/// errno when the list cannot be read, EINVAL when its name names no list.
Result<ChecksumCheck, int> CheckChecksumFile(const std::string& path, const FingerprintOptions& options);

}  // namespace tamberlo
