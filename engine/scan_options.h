// The options a folder walk is made with.
#pragma once

#include <cstdint>
#include <string>

namespace tamberlo {

/// The seven scan options, fixed for a walk's life.
struct ScanOptions {
  bool FoldersOnly = false;
  bool FilesOnly = false;
  bool IncludeRoot = true;
  bool StripExtensions = true;
  bool AllFiles = true;
  std::int32_t Levels = 1;
  std::string StartFolder;
};

}  // namespace tamberlo
