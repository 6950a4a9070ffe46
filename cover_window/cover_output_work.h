// What the cover window's worker does to save or print a cover: lay it out
// unless the preview already has, draw its sheets, telling each one and
// stopping when called off, and hand the result over. Failures come back in
// the window's Russian words.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "cover/cups_handover.h"
#include "cover/sheet_adjust.h"
#include "cover_window/cover_layout_job.h"
#include "cover_window/cover_output_job.h"

namespace tamberlo {

/// What is saved or printed: the settings, and their layout when made.
struct CoverOutput {
  CoverRequest request;
  std::shared_ptr<const cover::CoverLayout> layout;  ///< null: laid out on the worker
  std::function<void(std::size_t sheet)> before_sheet;  ///< the window's seam, when set
};

/// The cover as a PDF in path (file-system bytes); a called-off save leaves
/// the file at path as it was.
CoverOutputJob::Work SaveWork(CoverOutput output, std::string path);

/// The cover printed to the PDF file path, as the print dialog's "print to
/// file" asks.
CoverOutputJob::Work PrintToFileWork(CoverOutput output, std::string path);

/// The cover drawn into a temporary PDF, put on the paper as adjust says,
/// and handed to CUPS as job once whole; called off before, nothing is sent.
/// printer_name names the queue in messages.
CoverOutputJob::Work PrintToQueueWork(CoverOutput output, cover::CupsJob job,
                                      cover::SheetAdjust adjust, std::string printer_name);

}  // namespace tamberlo
