// The made-up bytes the fault file system serves: each file's own, so that
// two files never share a digest, and cheap to make at any offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tamberlo {

inline void FillFaultBytes(std::string_view name, std::uint64_t offset, char* out, std::size_t n) {
  std::uint64_t seed = 1469598103934665603ULL;
  for (const char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t at = offset + i;
    out[i] = static_cast<char>((at * 31 + (at >> 11) * 7 + seed) >> 3);
  }
}

}  // namespace tamberlo
