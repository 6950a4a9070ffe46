/*
 * Builds the functions a pool worker runs to save a cover as a PDF, print it to a file or send it
 * to a CUPS queue. Each function owns its settings, takes or makes the layout, then draws sheet by
 * sheet while telling the control. Success and a called-off job both come back as an empty string,
 * a failure as a sentence for the user.
 */
#include "cover_window/cover_output_work.h"

#include <QDir>
#include <QTemporaryFile>

#include "cover/cover_pdf.h"
#include "cover_window/cover_messages.h"

namespace tamberlo {
namespace {

std::shared_ptr<const cover::CoverLayout> LaidOut(const CoverOutput& output, OutputControl& control) {
  if (output.layout) return output.layout;
  // Told as 0 of 0, since there are no sheets to count until the layout is made.
  control.Report({});
  return CoverLayoutJob::LayOut(output.request).layout;
}

// The callback holds references, so it must not outlive output or control; both callers use it
// within a single drawing call. Returning false stops the drawing.
cover::SheetProgress Telling(const CoverOutput& output, OutputControl& control) {
  return [&output, &control](std::size_t drawn, std::size_t sheets) {
    if (output.before_sheet) output.before_sheet(drawn);
    control.Report({.done = drawn, .total = sheets});
    return !control.Stopped();
  };
}

// The PDF in path; false with the system's error number when it could not
// be written, true when written or called off.
bool WritePdf(const CoverOutput& output, const std::string& path, const cover::SheetAdjust& adjust,
              OutputControl& control, int& error_number) {
  const auto layout = LaidOut(output, control);
  // Checked before the file is touched, so a job called off during the layout leaves path alone.
  if (control.Stopped()) return true;
  std::string error;
  error_number = 0;
  // False with no error text means the drawing was called off; that counts as true here, so no
  // failure message is made.
  return cover::WriteCoverPdf(path, *layout, output.request.paper, output.request.title, adjust,
                              error, &error_number, Telling(output, control)) ||
         error.empty();
}

}  // namespace

CoverOutputJob::Work SaveWork(CoverOutput output, std::string path) {
  return [output = std::move(output), path = std::move(path)](OutputControl& control) {
    int error_number = 0;
    if (WritePdf(output, path, {}, control, error_number)) return std::string();
    return "Не удалось сохранить обложку в «" + path + "»: " + FileFailureReason(error_number, true);
  };
}

CoverOutputJob::Work PrintToFileWork(CoverOutput output, std::string path) {
  return [output = std::move(output), path = std::move(path)](OutputControl& control) {
    int error_number = 0;
    if (WritePdf(output, path, {}, control, error_number)) return std::string();
    return "Не удалось напечатать обложку в файл «" + path + "»";
  };
}

// The sheets go to a file of their own first: once CUPS has a job, part of
// it may already be on paper, so only a whole cover is ever handed over.
CoverOutputJob::Work PrintToQueueWork(CoverOutput output, cover::CupsJob job,
                                      cover::SheetAdjust adjust, std::string printer_name) {
  return [output = std::move(output), job = std::move(job), adjust,
          name = std::move(printer_name)](OutputControl& control) -> std::string {
    const std::string failed = "Не удалось напечатать обложку: ";
    const auto layout = LaidOut(output, control);
    if (control.Stopped()) return {};
    // Deleted when pdf goes out of scope, so it has to live until the hand-over, which gets it by
    // name, has returned.
    QTemporaryFile pdf(QDir::temp().filePath(QStringLiteral("tamberlo-cover-XXXXXX.pdf")));
    if (!pdf.open()) return failed + PrintFailureReason(cover::PrintFailure::kCannotStart, name);
    const bool whole = cover::PaintCoverPdf(pdf, *layout, output.request.paper,
                                            output.request.title, adjust, Telling(output, control));
    if (!whole) return {};
    // Bytes still in the buffer would be missing for a reader that opens the file by name; the
    // error check also catches a write that failed earlier.
    if (!pdf.flush() || pdf.error() != QFileDevice::NoError)
      return failed + PrintFailureReason(cover::PrintFailure::kCannotStart, name);
    // Commit and Stop both try to move the state away from running, and one of them wins. Past
    // this line Stop returns false.
    if (!control.Commit()) return {};
    // Even when the progress is unchanged, the new stoppable value gets this step past the
    // control's filter for repeated steps.
    control.Report({.done = layout->sheets.size(), .total = layout->sheets.size(), .stoppable = false});
    cover::PrintFailure failure = cover::PrintFailure::kNone;
    std::string cups_error;
    if (cover::HandOverPdf(job, QFile::encodeName(pdf.fileName()).toStdString(), failure, cups_error))
      return {};
    return failed + PrintFailureReason(failure, name);
  };
}

}  // namespace tamberlo
