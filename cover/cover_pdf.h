// The cover's files: a PDF of its sheets and, for any drawing, output that
// replaces the old file only once the new one is whole. tamberlo-cover and
// the cover window write through the same code, so they write the same PDF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "cover/sheet_adjust.h"
#include "cover_layout/cover_layout.h"

class QFile;
class QIODevice;

namespace tamberlo::cover {

/// The resolution the PDF's coordinates are written at.
inline constexpr int kPdfDpi = 1200;

/// Writes through a QFile on a temporary file beside path, which draw fills;
/// the file takes path's name only when every byte reached it. On failure
/// returns false with a one-line reason in error and, when error_number is
/// given, the system's error number there (0 when none is known).
bool WriteReplacing(const std::string& path, const std::function<void(QFile&)>& draw,
                    std::string& error, int* error_number = nullptr);

/// Asked before each sheet is drawn with the sheets drawn so far and their
/// number: false stops the drawing there.
using SheetProgress = std::function<bool(std::size_t drawn, std::size_t sheets)>;

/// Every sheet of layout as one page of a PDF on its paper at true scale,
/// put on the paper as adjust says, with title as the document's title,
/// written to out. False when progress stopped it.
bool PaintCoverPdf(QIODevice& out, const CoverLayout& layout, Paper paper, const std::string& title,
                   const SheetAdjust& adjust, const SheetProgress& progress = {});

/// The PDF of PaintCoverPdf in path. Fails as WriteReplacing does; stopped
/// by progress, it returns false with an empty error and path as it was.
bool WriteCoverPdf(const std::string& path, const CoverLayout& layout, Paper paper,
                   const std::string& title, const SheetAdjust& adjust, std::string& error,
                   int* error_number = nullptr, const SheetProgress& progress = {});

/// The listing laid out for cover_case on paper, measured as the PDF sets
/// it; the summary on a tray card's back counts kinds as kinds_known says;
/// a catalogued disc's number (0: none) goes on its front or label.
/// Needs a QGuiApplication; may run on any thread.
CoverLayout MeasuredLayout(const std::vector<ListingLine>& lines, const std::string& title,
                           CoverCase cover_case, Paper paper, bool kinds_known,
                           std::int64_t number = 0);

/// The printer's check sheet on paper, measured as the PDF sets it.
CoverLayout MeasuredCalibration(Paper paper);

}  // namespace tamberlo::cover
