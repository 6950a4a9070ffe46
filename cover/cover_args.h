// Command line of tamberlo-cover: where the listing comes from, where the
// cover goes, and how it looks; or the one-line description of what is wrong.
#pragma once

#include <optional>
#include <string>

#include "cover_layout/sheets.h"

namespace tamberlo::cover {

struct CoverArgs {
  std::string listing;  ///< the listing's path; empty for standard input
  std::string output = "cover.pdf";
  std::optional<std::string> title;
  Paper paper = Paper::kA4;
  std::string preview;  ///< prefix of the PNG files; empty for none
  bool help = false;
};

extern const char kCoverUsage[];

/// Fills args from argv; on a bad command line returns false with error set.
bool ParseCoverArgs(int argc, const char* const* argv, CoverArgs& args, std::string& error);

}  // namespace tamberlo::cover
