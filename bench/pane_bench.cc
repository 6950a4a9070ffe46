// The listing pane alone (offscreen): a million short lines, in the shape a
// scan gives them (file names, a separator line after every block), added in
// batches the way the window drains its hand-off, with the event loop run
// between batches. Prints:
//   - the wall time of the whole fill, and of the pane's own share of it;
//   - the longest batch (its Add calls plus the events they caused);
//   - peak resident memory, and its growth per line beyond the lines' text;
//   - the time of one full repaint with the view at the end of the list;
//   - the time of the whole text and of select-all plus copy, for reference.
//
// usage: pane_bench [LINES] [BATCH]   (QT_QPA_PLATFORM=offscreen)
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/memo.h"

namespace {

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentRssKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A listing's shape: blocks of up to 20 file names, each block ending in the separator.
std::string LineAt(std::size_t index) {
  if (index % 21 == 20) return "\n\r";
  char name[32];
  std::snprintf(name, sizeof name, "track%04zu", index % 10000);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t total = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const std::size_t batch = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 5000;
  QApplication app(argc, argv);
  tamberlo::TMemo memo(nullptr);
  memo.resize(556, 134);
  memo.show();
  QApplication::processEvents();
  const long rss_before = CurrentRssKiB();

  std::vector<std::string> pending;
  std::size_t text_bytes = 0;
  double pane_ms = 0, pane_cpu_ms = 0, longest_batch_cpu_ms = 0, add_ms = 0, longest_batch_ms = 0;
  QElapsedTimer wall, step;
  wall.start();
  for (std::size_t done = 0; done < total;) {
    // What the worker would have queued; made outside the pane's share.
    pending.clear();
    for (std::size_t i = 0; i < batch && done + i < total; ++i) pending.push_back(LineAt(done + i));
    step.start();
    const double cpu_start = CpuMs();
    for (const std::string& line : pending) memo.Add(line);
    add_ms += step.nsecsElapsed() / 1e6;
    QApplication::processEvents();
    const double ms = step.nsecsElapsed() / 1e6;
    pane_ms += ms;
    pane_cpu_ms += CpuMs() - cpu_start;
    longest_batch_cpu_ms = std::max(longest_batch_cpu_ms, CpuMs() - cpu_start);
    longest_batch_ms = std::max(longest_batch_ms, ms);
    for (const std::string& line : pending) text_bytes += line.size();
    done += pending.size();
  }
  const double wall_s = wall.nsecsElapsed() / 1e9;
  pending = {};
  const long rss_after = CurrentRssKiB();
  const long peak_after_fill = PeakRssKiB();

  memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
  QApplication::processEvents();
  const int paints = 50;
  double paint_ms = 1e9;  // the best single repaint: a busy machine only adds to it
  for (int i = 0; i < paints; ++i) {
    step.start();
    memo.viewport()->repaint();
    paint_ms = std::min(paint_ms, step.nsecsElapsed() / 1e6);
  }

  step.start();
  double cpu_start = CpuMs();
  const std::size_t text_size = memo.Text().size();
  const double text_ms = step.nsecsElapsed() / 1e6, text_cpu_ms = CpuMs() - cpu_start;
  step.start();
  cpu_start = CpuMs();
  memo.SelectAll();
  memo.CopyToClipboard();
  const double copy_ms = step.nsecsElapsed() / 1e6, copy_cpu_ms = CpuMs() - cpu_start;

  const double growth = (rss_after - rss_before) * 1024.0;
  std::printf("lines               %zu in batches of %zu (%zu bytes of text, %zu with CR LF)\n",
              memo.Count(), batch, text_bytes, text_size);
  std::printf("fill, wall          %.3f s\n", wall_s);
  std::printf("fill, pane's share  %.3f s (Add %.3f s, events %.3f s)\n", pane_ms / 1e3,
              add_ms / 1e3, (pane_ms - add_ms) / 1e3);
  std::printf("fill, pane's CPU    %.3f s (GUI thread's CPU time, less sensitive to a busy machine)\n",
              pane_cpu_ms / 1e3);
  std::printf("longest batch       %.2f ms wall, %.2f ms CPU\n", longest_batch_ms, longest_batch_cpu_ms);
  std::printf("peak RSS            %.1f MB after the fill, %.1f MB after the copy (%.1f MB before the fill)\n",
              peak_after_fill / 1024.0, PeakRssKiB() / 1024.0, rss_before / 1024.0);
  std::printf("growth per line     %.1f bytes, %.1f beyond the text\n", growth / total,
              (growth - text_bytes) / total);
  std::printf("repaint at the end  %.3f ms (best of 50)\n", paint_ms);
  std::printf("whole text          %.1f ms wall, %.1f ms CPU\n", text_ms, text_cpu_ms);
  std::printf("select all + copy   %.1f ms wall, %.1f ms CPU\n", copy_ms, copy_cpu_ms);
  return 0;
}
