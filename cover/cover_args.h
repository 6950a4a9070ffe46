// Command line of tamberlo-cover: where the listing comes from, where the
// cover goes, and how it looks; or the one-line description of what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scan_args.h"
#include "cover_layout/geometry.h"
#include "cover_layout/sheets.h"

namespace tamberlo::cover {

struct CoverArgs {
  /// The listing's path, or the folder to list; empty for standard input.
  std::string listing;
  /// How to list a folder given instead of a listing (its folder is unset).
  ScanArgs scan;
  bool scan_options = false;  ///< whether any of the scan options was given
  std::string output = "cover.pdf";
  bool output_given = false;
  std::optional<std::string> title;
  CoverCase cover_case = CoverCase::kJewel;
  Paper paper = Paper::kA4;
  std::int64_t number = 0;  ///< the disc's catalogue number; 0 for none
  std::string preview;  ///< prefix of the PNG files; empty for none
  bool print = false;
  std::string queue;  ///< the print queue; empty for the default one
  Point offset;       ///< millimetres everything is shifted by on the printer
  bool offset_given = false;
  /// Percent the sheet is scaled by about its top-left corner, before the offset.
  Point scale{100, 100};
  bool scale_given = false;
  bool outline = false;      ///< draw the edges of disc labels
  bool calibration = false;  ///< make the printer's check sheet instead of a cover
  bool help = false;
  bool version = false;
};

extern const char kCoverUsage[];

/// Fills args from argv; on a bad command line returns false with error set.
bool ParseCoverArgs(int argc, const char* const* argv, CoverArgs& args, std::string& error);

}  // namespace tamberlo::cover
