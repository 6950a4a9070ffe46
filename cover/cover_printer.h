// PrintCover: the laid-out sheets sent to a print queue through Qt Print
// Support, at true scale: the full page, never fitted to the printable area.
#pragma once

#include <string>

#include "cover/sheet_adjust.h"
#include "cover_layout/cover_layout.h"

class QPrinter;

namespace tamberlo::cover {

/// Why a printer did not print a cover.
enum class PrintFailure { kNone, kPaperSize, kCannotStart, kRefused, kGone };

/// Prints every sheet of layout on printer, set here to the case's page on
/// paper at true scale, put on the paper as adjust says. On failure returns
/// false with a one-line reason naming the printer as printer_name, and
/// the failure's kind in failure when it is given.
bool PrintSheets(QPrinter& printer, const CoverLayout& layout, Paper paper, const SheetAdjust& adjust,
                 const std::string& printer_name, std::string& error,
                 PrintFailure* failure = nullptr);

/// The queue's own name: queue, or the default queue's when it is empty
/// (empty when there is none).
std::string QueueName(const std::string& queue);

/// Prints every sheet of layout on queue (the default queue when empty),
/// put on the paper as adjust says; the job is named after title. On failure
/// returns false with a one-line reason in error.
bool PrintCover(const CoverLayout& layout, Paper paper, const std::string& title,
                const std::string& queue, const SheetAdjust& adjust, std::string& error);

}  // namespace tamberlo::cover
