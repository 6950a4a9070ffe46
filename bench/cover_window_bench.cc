// Drives the cover window (offscreen) over synthetic listings and prints:
//   - for 10,000 and 100,000 lines, the time from a change of case to the
//     preview painted with the new layout (median of N), against the quarter
//     second the window aims at for 10,000 lines, and the longest gap between
//     two ticks of a 10 ms timer on the GUI thread meanwhile;
//   - resident memory with the window open on 1,000,000 lines, per line;
//   - with "output", for a listing of LINES (200,000 by default): the longest
//     stall of the GUI thread while the cover is saved as PDF and printed,
//     the way the window did it before (the whole drawing in the handler)
//     and through the window's buttons now (drawn on a worker), with how
//     long each took. Printing goes to $TAMBERLO_CUPS_QUEUE when that queue
//     exists, else to a PDF file as the print dialog's "print to file".
//
// usage: cover_window_bench [RUNS]
//        cover_window_bench output [LINES]
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cover/cover_page.h"
#include "cover/cover_pdf.h"
#include "cover/cover_printer.h"
#include "cover_window/cover_dialogs.h"
#include "cover_window/cover_form.h"
#include "cover_window/cover_preview.h"
#include "platform/gui/application.h"

namespace tamberlo {
namespace {

long long ProcStatusBytes(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ')[0].toLongLong() * 1024;
  return -1;
}

// Artists with two albums of twelve tracks, names long enough to be cut in
// narrow columns, as the cover program's benchmark makes them.
CoverListing Listing(std::size_t total) {
  std::vector<cover::ListingLine> lines;
  lines.reserve(total);
  for (int artist = 1; lines.size() < total; ++artist) {
    lines.push_back({"ARTIST " + std::to_string(artist), cover::LineKind::kHeader});
    for (int album = 1; album <= 2 && lines.size() < total; ++album) {
      lines.push_back({"Альбом " + std::to_string(album), cover::LineKind::kHeader});
      for (int track = 1; track <= 12 && lines.size() < total; ++track)
        lines.push_back({std::to_string(track) + " - Song title of track " +
                             std::to_string(artist * 100 + track) + ".mp3",
                         cover::LineKind::kName});
      if (lines.size() < total) lines.push_back({"", cover::LineKind::kSeparator});
    }
  }
  CoverListing listing;
  listing.title = "MUSIC COLLECTION";
  listing.lines = std::make_shared<const std::vector<cover::ListingLine>>(std::move(lines));
  listing.kinds_known = true;
  return listing;
}

/// Seconds from a change of case to the preview painted with its layout.
double Redraw(TCoverForm& form, int case_index, double& longest_gap_ms) {
  QElapsedTimer gap;
  gap.start();
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest_gap_ms = std::max(longest_gap_ms, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  ticker.start();
  QElapsedTimer clock;
  clock.start();
  form.cbCase->setCurrentIndex(case_index);
  while (!form.PreviewCurrent()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  form.Preview1->repaint();
  return clock.nsecsElapsed() / 1e9;
}

/// The longest gap between ticks of a 10 ms timer on the GUI thread while
/// act runs and until done() holds, and how long that took.
struct Stall {
  double longest_ms = 0;
  double seconds = 0;
};

template <typename Act, typename Done>
Stall Watch(Act&& act, Done&& done) {
  Stall stall;
  QElapsedTimer gap;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    stall.longest_ms = std::max(stall.longest_ms, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  ticker.start();
  QElapsedTimer clock;
  clock.start();
  gap.start();
  act();
  // Waits for events as the window's own loop does (the ticker wakes it);
  // a timed processEvents would spin and take a core from the worker.
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  stall.longest_ms = std::max(stall.longest_ms, gap.nsecsElapsed() / 1e6);
  stall.seconds = clock.nsecsElapsed() / 1e9;
  return stall;
}

void Print(const char* what, const Stall& stall) {
  std::printf("%-44s longest GUI stall %9.1f ms, took %6.2f s\n", what, stall.longest_ms,
              stall.seconds);
}

int Output(std::size_t lines) {
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("cover.pdf"));
  const QString queue = qEnvironmentVariable("TAMBERLO_CUPS_QUEUE");
  const bool to_queue = !queue.isEmpty() && !QPrinterInfo::printerInfo(queue).isNull();
  const auto aim = [&](QPrinter& printer) {
    if (to_queue) {
      printer.setPrinterName(queue);
    } else {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
    }
  };
  TCoverForm form(CoverFormSeams{
      .ask_file = [&](bool, const QString&) { return pdf; },
      .ask_print = [&](QPrinter& printer) {
        aim(printer);
        return true;
      },
  });
  form.show();
  form.SetListing(Listing(lines), false);
  while (!form.PreviewCurrent()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const cover::CoverLayout& layout = *form.Preview1->Layout();
  const CoverRequest settings = form.Settings();
  std::printf("%zu lines, %zu sheets; printing to %s\n", lines, layout.sheets.size(),
              to_queue ? qPrintable(QStringLiteral("the CUPS queue ") + queue) : "a PDF file");

  // Before: the handlers drew every sheet themselves.
  Print("save, drawn in the handler (before):", Watch(
      [&] {
        std::string error;
        cover::WriteCoverPdf(QFile::encodeName(pdf).toStdString(), layout, settings.paper,
                             settings.title, {}, error);
      },
      [] { return true; }));
  Print("print, drawn in the handler (before):", Watch(
      [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QString::fromStdString(settings.title));
        aim(printer);
        std::string error;
        cover::PrintSheets(printer, layout, settings.paper, {}, queue.toStdString(), error);
      },
      [] { return true; }));

  Print("save, through the window's button (now):",
        Watch([&] { form.btnSavePdfClick(); }, [&] { return !form.OutputRunning(); }));
  Print("print, through the window's button (now):",
        Watch([&] { form.btnPrintClick(); }, [&] { return !form.OutputRunning(); }));
  return 0;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  TApplication app(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "output")
    return Output(argc > 2 ? std::size_t(std::max(1, std::atoi(argv[2]))) : 200'000);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  for (std::size_t lines : {std::size_t{10'000}, std::size_t{100'000}}) {
    TCoverForm form;
    form.show();
    form.SetListing(Listing(lines), false);
    while (!form.PreviewCurrent()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::vector<double> times;
    double gap_ms = 0;
    for (int i = 0; i < runs; ++i) times.push_back(Redraw(form, (i + 1) % 2, gap_ms));
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("redraw %7zu lines: median %.3f s (best %.3f, worst %.3f) over %d changes, "
                "%.2f x the 0.25 s aim; %d sheets; longest GUI gap %.1f ms\n",
                lines, median, times.front(), times.back(), runs, median / 0.25,
                form.Preview1->SheetCount(), gap_ms);
  }
  const long long before = ProcStatusBytes("VmRSS");
  {
    TCoverForm form;
    form.show();
    form.SetListing(Listing(1'000'000), false);
    QElapsedTimer clock;
    clock.start();
    while (!form.PreviewCurrent()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    form.Preview1->repaint();
    const long long open = ProcStatusBytes("VmRSS");
    std::printf("1000000 lines: first preview after %.2f s, %d sheets; resident %.1f MiB with the "
                "window open (+%.1f MiB, %.0f bytes per line), peak %.1f MiB\n",
                clock.nsecsElapsed() / 1e9, form.Preview1->SheetCount(), open / 1048576.0,
                (open - before) / 1048576.0, double(open - before) / 1e6,
                ProcStatusBytes("VmHWM") / 1048576.0);
  }
  return 0;
}
