// A PDF already drawn handed to a CUPS queue as one job, with the settings
// the print dialog left on the printer. Drawing and hand-over are apart so
// that the drawing may run, and be given up, anywhere; only a whole file is
// ever handed over.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cover/cover_printer.h"

class QPageLayout;
class QPrinter;

namespace tamberlo::cover {

/// What CUPS is told with the file.
struct CupsJob {
  std::string queue;  ///< the queue as CUPS names it, without an instance
  std::string title;
  std::vector<std::pair<std::string, std::string>> options;
};

/// The job printer is set up for (queue, title, copies, sides, the queue's
/// own options chosen in the dialog), on the cover's page: the paper and
/// orientation the dialog may have offered are not the printer's to change.
CupsJob CupsJobOf(const QPrinter& printer, const QPageLayout& page);

/// Hands the PDF file pdf to CUPS as one job. On failure returns false with
/// its kind in failure (kGone when the queue is no more) and CUPS's own words
/// in error.
bool HandOverPdf(const CupsJob& job, const std::string& pdf, PrintFailure& failure,
                 std::string& error);

}  // namespace tamberlo::cover
