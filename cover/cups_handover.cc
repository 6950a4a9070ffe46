#include "cover/cups_handover.h"

#include <cups/cups.h>

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

namespace tamberlo::cover {
namespace {

// Where Qt's CUPS print engine keeps the options of the queue's own page in
// the print dialog, as name, value, name, value.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The page is the cover's: what the dialog says of the paper does not count.
bool SetsThePage(const QString& name) {
  return name == QLatin1String("media") || name == QLatin1String("PageSize") ||
         name == QLatin1String("PageRegion") || name == QLatin1String("landscape") ||
         name == QLatin1String("orientation-requested");
}

const char* Sides(QPrinter::DuplexMode duplex, QPageLayout::Orientation orientation) {
  switch (duplex) {
    case QPrinter::DuplexNone: return "one-sided";
    case QPrinter::DuplexAuto:
      return orientation == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge";
    case QPrinter::DuplexLongSide: return "two-sided-long-edge";
    case QPrinter::DuplexShortSide: return "two-sided-short-edge";
  }
  return "one-sided";
}

}  // namespace

// The options as Qt's own CUPS engine sends them, so that a job reads the
// same to the queue whether Qt or this file hands it over.
CupsJob CupsJobOf(const QPrinter& printer, const QPageLayout& page) {
  CupsJob job;
  // "queue/instance" names a saved set of options; CUPS prints on the queue.
  job.queue = printer.printerName().section(u'/', 0, 0).toStdString();
  job.title = printer.docName().toStdString();
  auto& options = job.options;
  options.emplace_back("media", page.pageSize().key().toStdString());
  const int copies = printer.copyCount();
  if (copies > 1) options.emplace_back("copies", std::to_string(copies));
  if (copies > 1 && printer.collateCopies()) options.emplace_back("Collate", "True");
  options.emplace_back("sides", Sides(printer.duplex(), page.orientation()));
  if (page.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  const QStringList chosen = printer.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
    if (!SetsThePage(chosen[i])) options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
  return job;
}

bool HandOverPdf(const CupsJob& job, const std::string& pdf, PrintFailure& failure,
                 std::string& error) {
  std::vector<cups_option_t> options;
  options.reserve(job.options.size());
  for (const auto& [name, value] : job.options)
    options.push_back({const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
  if (cupsPrintFile(job.queue.c_str(), pdf.c_str(), job.title.c_str(), int(options.size()),
                    options.empty() ? nullptr : options.data()) != 0)
    return true;
  const ipp_status_t status = cupsLastError();
  failure = status == IPP_STATUS_ERROR_NOT_FOUND ? PrintFailure::kGone : PrintFailure::kRefused;
  error = cupsLastErrorString();
  return false;
}

}  // namespace tamberlo::cover
