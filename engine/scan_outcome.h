// How a scan ended, as data: each front end words it in its own language.
#pragma once

#include <cstddef>

namespace tamberlo {

struct ScanOutcome {
  enum class End { kFinished, kInterrupted };
  End end = End::kFinished;
  /// Folders that could not be opened or read to their end; their blocks
  /// are in the listing as far as they were read.
  std::size_t unreadable_folders = 0;

  bool Finished() const { return end == End::kFinished; }
  bool operator==(const ScanOutcome&) const = default;
};

}  // namespace tamberlo
