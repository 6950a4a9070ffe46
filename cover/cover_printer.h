// PrintCover: the laid-out sheets sent to a print queue through Qt Print
// Support, at true scale: the full page, never fitted to the printable area.
#pragma once

#include <string>

#include "cover_layout/cover_layout.h"

class QPrinter;

namespace tamberlo::cover {

/// Why a printer did not print a cover.
enum class PrintFailure { kNone, kPaperSize, kCannotStart, kRefused };

/// Prints every sheet of layout on printer, set here to the case's page on
/// paper at true scale, shifted by offset millimetres. On failure returns
/// false with a one-line reason naming the printer as printer_name, and
/// the failure's kind in failure when it is given.
bool PrintSheets(QPrinter& printer, const CoverLayout& layout, Paper paper, Point offset,
                 const std::string& printer_name, std::string& error,
                 PrintFailure* failure = nullptr);

/// Prints every sheet of layout on queue (the default queue when empty),
/// shifted by offset millimetres; the job is named after title. On failure
/// returns false with a one-line reason in error.
bool PrintCover(const CoverLayout& layout, Paper paper, const std::string& title,
                const std::string& queue, Point offset, std::string& error);

}  // namespace tamberlo::cover
