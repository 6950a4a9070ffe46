// The listing pane alone (offscreen): a million short lines, in the shape a
// scan gives them (file names, a separator line after every block), added in
// batches the way the window drains its hand-off, with the event loop run
// between batches. Prints:
//   - the wall time of the whole fill, and of the pane's own share of it;
//   - the longest batch (its Add calls plus the events they caused);
//   - peak resident memory, and its growth per line beyond the lines' text;
//   - the time of one full repaint with the view at the end of the list;
//   - what a screen reader's queries cost through the pane's accessible text
//     interface: the first one (which measures the lines once), then the line
//     at the last line's offset, the offset at a point near the bottom, a
//     character's box and lines at random offsets, each per query, and the
//     memory before and after them;
//   - the time of the whole text and of select-all plus copy, for reference.
//
// usage: pane_bench [LINES] [BATCH]   (QT_QPA_PLATFORM=offscreen)
#include <sys/resource.h>
#include <time.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/accessible_events.h"
#include "platform/gui/pane/memo.h"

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

struct QueryTime {
  double mean_us, worst_us;
};

// Runs `query` `times` times; the mean and the slowest single one.
QueryTime TimeQuery(int times, const std::function<void(int)>& query) {
  QElapsedTimer timer;
  double total = 0, worst = 0;
  for (int i = 0; i < times; ++i) {
    timer.start();
    query(i);
    const double us = timer.nsecsElapsed() / 1e3;
    total += us;
    worst = std::max(worst, us);
  }
  return {total / times, worst};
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

  // The scroll range follows the lines within a frame; let the last one pass.
  QElapsedTimer settle;
  settle.start();
  while (memo.verticalScrollBar()->maximum() + 100 < static_cast<int>(total) && settle.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
  QApplication::processEvents();
  const int paints = 50;
  double paint_ms = 1e9;  // the best single repaint: a busy machine only adds to it
  for (int i = 0; i < paints; ++i) {
    step.start();
    memo.viewport()->repaint();
    paint_ms = std::min(paint_ms, step.nsecsElapsed() / 1e6);
  }

  // A screen reader's queries, with the view at the end of the list.
  const long rss_before_queries = CurrentRssKiB();
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
  step.start();
  const int characters = text->characterCount();
  const double first_query_ms = step.nsecsElapsed() / 1e6;
  int start = 0, end = 0, sink = 0;
  const int last_line = [&] {
    text->textAtOffset(characters - 1, QAccessible::LineBoundary, &start, &end);
    return start;
  }();
  const QueryTime at_last = TimeQuery(1000, [&](int) {
    sink += static_cast<int>(text->textAtOffset(last_line, QAccessible::LineBoundary, &start, &end).size());
  });
  // On the last line, just above the empty row after it.
  const int row_height = memo.fontMetrics().lineSpacing();
  const QPoint bottom = memo.viewport()->mapToGlobal(
      QPoint(20, (memo.viewport()->height() / row_height - 2) * row_height + row_height / 2));
  const QueryTime at_point = TimeQuery(1000, [&](int) { sink += text->offsetAtPoint(bottom); });
  const QueryTime box = TimeQuery(1000, [&](int i) { sink += text->characterRect(last_line + i % 8).x(); });
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> anywhere(0, characters - 1);
  const QueryTime at_random = TimeQuery(10000, [&](int) {
    sink += static_cast<int>(text->textAtOffset(anywhere(random), QAccessible::LineBoundary, &start, &end).size());
  });
  const QueryTime word_random = TimeQuery(10000, [&](int) {
    sink += static_cast<int>(text->textAtOffset(anywhere(random), QAccessible::WordBoundary, &start, &end).size());
  });
  const long rss_after_queries = CurrentRssKiB();
  // For comparison, the one way the text could be read before: the value,
  // which is the whole shown text.
  step.start();
  const qsizetype value_size = QAccessible::queryAccessibleInterface(&memo)->text(QAccessible::Value).size();
  const double value_ms = step.nsecsElapsed() / 1e6;
  const long peak_after_value = PeakRssKiB();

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
  std::printf("a11y characters     %d; first query %.1f ms (measures every line once)\n", characters,
              first_query_ms);
  auto print_query = [](const char* name, QueryTime t) {
    std::printf("a11y %-14s %.2f us per query (slowest %.1f us)\n", name, t.mean_us, t.worst_us);
  };
  print_query("last line", at_last);
  print_query("point, bottom", at_point);
  std::printf("     (the point near the bottom is at offset %d)\n", text->offsetAtPoint(bottom));
  print_query("character box", box);
  print_query("random line", at_random);
  print_query("random word", word_random);
  std::printf("a11y memory        %.1f MB before the queries, %.1f MB after (%+.2f MB)%s\n",
              rss_before_queries / 1024.0, rss_after_queries / 1024.0,
              (rss_after_queries - rss_before_queries) / 1024.0, sink == 42 ? " " : "");
  std::printf("a11y whole value    %.1f ms, %lld characters, peak RSS %.1f MB after it\n", value_ms,
              static_cast<long long>(value_size), peak_after_value / 1024.0);
  std::printf("whole text          %.1f ms wall, %.1f ms CPU\n", text_ms, text_cpu_ms);
  std::printf("select all + copy   %.1f ms wall, %.1f ms CPU\n", copy_ms, copy_cpu_ms);

  // Again while a screen reader listens: Clear announces the removed text in
  // pieces, each batch of lines is announced as one inserted text, and the
  // offsets are measured as the lines arrive.
  std::size_t heard_characters = 0;
  std::optional<tamberlo::ScopedAccessibleEventObserver> listening;
  listening.emplace([&](QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextInserted)
      heard_characters += static_cast<std::size_t>(static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().size());
  });
  step.start();
  memo.Clear();
  const double clear_ms = step.nsecsElapsed() / 1e6;
  double listened_cpu_ms = 0;
  for (std::size_t done = 0; done < total;) {
    pending.clear();
    for (std::size_t i = 0; i < batch && done + i < total; ++i) pending.push_back(LineAt(done + i));
    const double cpu_begin = CpuMs();
    for (const std::string& line : pending) memo.Add(line);
    QApplication::processEvents();
    listened_cpu_ms += CpuMs() - cpu_begin;
    done += pending.size();
  }
  QApplication::processEvents();
  step.start();
  const int heard_count = text->characterCount();
  const double listened_first_ms = step.nsecsElapsed() / 1e6;
  listening.reset();
  std::printf("listening: clear   %.1f ms (the removed text announced in pieces)\n", clear_ms);
  std::printf("listening: fill    %.3f s pane's CPU, %zu of %d characters announced; next query %.3f ms\n",
              listened_cpu_ms / 1e3, heard_characters, heard_count, listened_first_ms);
  return 0;
}
