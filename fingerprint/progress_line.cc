// The terminal's words for a fingerprinting's progress.
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "fingerprint/fingerprint.h"

namespace tamberlo {
namespace {

std::string Bytes(std::uint64_t bytes) {
  char text[32];
  const double value = static_cast<double>(bytes);
  if (bytes >= 1000000000ULL)
    std::snprintf(text, sizeof text, "%.1f GB", value / 1e9);
  else
    std::snprintf(text, sizeof text, "%.1f MB", value / 1e6);
  return text;
}

}  // namespace

std::string ProgressLine(const FingerprintProgress& progress) {
  std::string line = Bytes(progress.bytes_done);
  if (progress.bytes_total > 0) line += " of " + Bytes(progress.bytes_total);
  char text[96];
  std::snprintf(text, sizeof text, ", %zu of %zu files, %.0f MB/s", progress.files_done,
                progress.files_total, progress.bytes_per_second / 1e6);
  line += text;
  if (progress.seconds_left >= 0 && std::isfinite(progress.seconds_left)) {
    const auto seconds = static_cast<std::uint64_t>(progress.seconds_left + 0.5);
    std::snprintf(text, sizeof text, ", %" PRIu64 ":%02" PRIu64 " left", seconds / 60, seconds % 60);
    line += text;
  }
  return line;
}

}  // namespace tamberlo
