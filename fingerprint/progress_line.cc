// The terminal's words for a fingerprinting's progress.
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "fingerprint/fingerprint.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// Units are decimal and nothing is smaller than MB: 0 gives "0.0 MB", 999999999 gives "1000.0 MB",
// and 1000000000 gives "1.0 GB".
std::string Bytes(std::uint64_t bytes) {
  char text[32];
  const double value = static_cast<double>(bytes);
  if (bytes >= 1000000000ULL)
    std::snprintf(text, sizeof text, Tr("%.1f GB"), value / 1e9);
  else
    std::snprintf(text, sizeof text, Tr("%.1f MB"), value / 1e6);
  return text;
}

}  // namespace

std::string ProgressLine(const FingerprintProgress& progress) {
  std::string line = Bytes(progress.bytes_done);
  // A total of 0 means the sizes are not known yet, so only the bytes done are shown.
  if (progress.bytes_total > 0) line = Format(Tr("%s of %s"), line.c_str(), Bytes(progress.bytes_total).c_str());
  char text[96];
  // English says "files" after any count; the form follows the total.
  std::snprintf(text, sizeof text,
                TrN(", %zu of %zu files, %.0f MB/s", ", %zu of %zu files, %.0f MB/s", progress.files_total),
                progress.files_done, progress.files_total, progress.bytes_per_second / 1e6);
  line += text;
  // Converting an infinite or NaN double to an integer is undefined, hence the check before the
  // cast.
  if (progress.seconds_left >= 0 && std::isfinite(progress.seconds_left)) {
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and prints as 1:00, not
    // 0:60.
    const auto seconds = static_cast<unsigned long long>(progress.seconds_left + 0.5);
    std::snprintf(text, sizeof text, Tr(", %llu:%02llu left"), seconds / 60, seconds % 60);
    line += text;
  }
  return line;
}

}  // namespace tamberlo
