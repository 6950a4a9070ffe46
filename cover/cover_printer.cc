/*
 * Sends laid-out sheets to a print queue as one job, a page for each sheet. PrintCover looks the
 * queue up, sets up a printer for it and passes that to PrintSheets, which can also be called with
 * a printer already made. Failures come back as false with a reason in error.
 */
#include "cover/cover_printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "cover/cover_page.h"
#include "cover/cover_painter.h"
#include "platform/core/translation.h"

namespace tamberlo::cover {
namespace {

// The queue by name, never through a shell: CUPS takes it as given.
QPrinterInfo FindQueue(const std::string& queue, std::string& error) {
  const QPrinterInfo info = queue.empty() ? QPrinterInfo::defaultPrinter()
                                          : QPrinterInfo::printerInfo(QString::fromStdString(queue));
  if (!info.isNull()) return info;
  // Having no printers at all is tested first, because it would also explain a missing default or
  // an unknown name.
  if (QPrinterInfo::availablePrinterNames().isEmpty())
    error = Tr("no printer is set up (no CUPS server answers, or it has no queue)");
  else if (queue.empty())
    error = Tr("there is no default print queue: name one with -P QUEUE");
  else
    error = Format(Tr("no print queue named '%s'"), queue.c_str());
  // Still null here, which tells the caller that error has been filled in.
  return info;
}

}  // namespace

std::string QueueName(const std::string& queue) {
  return queue.empty() ? QPrinterInfo::defaultPrinter().printerName().toStdString() : queue;
}

bool PrintCover(const CoverLayout& layout, Paper paper, const std::string& title,
                const std::string& queue, const SheetAdjust& adjust, std::string& error) {
  const QPrinterInfo info = FindQueue(queue, error);
  if (info.isNull()) return false;
  // Taken from the queue found, since queue itself may be empty and the messages need a name.
  const std::string name = info.printerName().toStdString();
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(title));
  printer.setCreator(QStringLiteral("tamberlo-cover"));
  return PrintSheets(printer, layout, paper, adjust, name, error);
}

bool PrintSheets(QPrinter& printer, const CoverLayout& layout, Paper paper, const SheetAdjust& adjust,
                 const std::string& name, std::string& error, PrintFailure* failure) {
  const auto fail = [&](PrintFailure kind, std::string reason) {
    error = std::move(reason);
    if (failure) *failure = kind;
    return false;
  };
  // True scale: the whole sheet is the page, nothing is fitted to the part
  // the printer can reach.
  printer.setFullPage(true);
  // Set before begin(), so that the first page already has this paper and orientation.
  if (!printer.setPageLayout(CoverPageLayout(paper, layout.cover_case)))
    return fail(PrintFailure::kPaperSize,
                Format(Tr("the print queue '%s' does not take this paper size"), name.c_str()));
  QPainter painter;
  if (!painter.begin(&printer))
    return fail(PrintFailure::kCannotStart, Format(Tr("cannot print to '%s'"), name.c_str()));
  // Made only after begin(), as its constructor reads the resolution from the painter's device.
  CoverPainter sheets(painter);
  sheets.SetAdjust(adjust);
  for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
    // begin() has already opened the first page: three sheets need two calls, and a third would
    // leave a blank page.
    if (i > 0) printer.newPage();
    sheets.Paint(layout.sheets[i]);
  }
  // Ended here and not by the destructor, so that a failure while finishing the job can still be
  // reported.
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    return fail(PrintFailure::kRefused, Format(Tr("the print queue '%s' refused the job"), name.c_str()));
  return true;
}

}  // namespace tamberlo::cover
