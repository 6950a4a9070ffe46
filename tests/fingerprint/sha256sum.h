// The digests Debian's sha256sum prints for files: what a fingerprint must
// equal.
#pragma once

#include <string>
#include <vector>

namespace tamberlo {

/// sha256sum's digest of each file, in order; fails the test when it
/// cannot tell one.
std::vector<std::string> Sha256sums(const std::vector<std::string>& paths);

/// n bytes that differ from file to file (seed), written to path.
void WriteMadeUpFile(const std::string& path, std::size_t n, unsigned seed);

}  // namespace tamberlo
