// Checksum lists a disc may carry (MD5SUMS, SHA1SUMS, SHA256SUMS, *.md5,
// *.sha1, *.sha256, *.sfv), read as `md5sum -c` and `cksfv` read them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fingerprint/digest.h"

namespace tamberlo {

struct ChecksumEntry {
  /// Counted from 1.
  std::size_t line = 0;
  /// As the list names the file, escapes undone.
  std::string name;
  Digest expected;
};

struct ChecksumList {
  std::vector<ChecksumEntry> entries;
  /// Lines that say nothing a checker can read, counted from 1.
  std::vector<std::size_t> malformed;
};

/// The digest a list named file_name holds, by its name in any letter case;
/// none for a file that is no checksum list.
std::optional<DigestKind> ChecksumListKind(std::string_view file_name);

/// Reads text as a list of kind: for CRC32 as cksfv does ("NAME CRC32", ';'
/// starting a comment), else as md5sum -c does ("DIGEST  NAME" or "DIGEST
/// *NAME", a leading '\' marking a name with "\\", "\n" or "\r" escapes, the
/// tagged "SHA256 (NAME) = DIGEST", '#' starting a comment). Blank lines are
/// passed over; a line ending in CR is read without it.
ChecksumList ParseChecksumList(std::string_view text, DigestKind kind);

}  // namespace tamberlo
