// Drives the real catalogue window (offscreen) over a large catalogue and
// prints:
//   - the time from opening the window to its disc list shown;
//   - keystroke to results: each character of TEXT typed after the previous
//     one's results are all in, the time until its own show (the table's
//     first rows) and until all are in (median, p95, max);
//   - the longest stall of the GUI thread (the longest gap between two ticks
//     of a 5 ms timer, less 5 ms) while TEXT is typed a character every
//     INTERVAL ms, and the time from the last character to its results.
//
// usage: catalog_window_bench CATALOG [TEXT] [INTERVAL_MS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalog_window/catalog_form.h"
#include "catalog_window/found_model.h"
#include "platform/gui/application.h"

namespace tamberlo {
namespace {

void WaitIdle(const TCatalogForm& form) {
  while (form.Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.999) - 1;
  return values[std::min(at, values.size() - 1)];
}

int Run(const std::string& catalog, const QString& text, int interval_ms) {
  QElapsedTimer clock;
  clock.start();
  CatalogFormSeams seams;
  seams.catalog_path = catalog;
  TCatalogForm form(seams);
  form.show();
  WaitIdle(form);
  std::printf("disc list shown after opening: %.0f ms (%d discs; target 500 ms)\n",
              static_cast<double>(clock.nsecsElapsed()) / 1e6, form.listDiscs->topLevelItemCount());

  // The results show when the table first takes the keystroke's rows (its
  // first rows, when the search finds many); all are in when it is idle.
  std::vector<double> latencies, whole;
  double shown = -1;
  const QMetaObject::Connection reset = QObject::connect(form.Found(), &QAbstractItemModel::modelReset, [&] {
    if (shown < 0) shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  });
  for (const QChar ch : text) {
    shown = -1;
    clock.restart();
    form.edtFind->insert(QString(ch));
    WaitIdle(form);
    whole.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    latencies.push_back(shown < 0 ? whole.back() : shown);
    std::printf("  %-24s %7.1f ms, all %7.1f ms  %s\n", form.edtFind->text().toUtf8().constData(),
                latencies.back(), whole.back(), form.lblCount->text().toUtf8().constData());
  }
  QObject::disconnect(reset);
  std::printf("keystroke to results over %zu keystrokes: median %.1f ms, p95 %.1f ms, max %.1f ms (target p95 100 ms)\n",
              latencies.size(), Percentile(latencies, 0.5), Percentile(latencies, 0.95),
              *std::max_element(latencies.begin(), latencies.end()));
  std::printf("keystroke to all results (up to 10,000 rows): median %.1f ms, p95 %.1f ms, max %.1f ms\n",
              Percentile(whole, 0.5), Percentile(whole, 0.95), *std::max_element(whole.begin(), whole.end()));

  // Typed quickly: a character every interval_ms while a 5 ms heartbeat
  // tells how long the GUI thread was kept from its events.
  form.edtFind->clear();
  WaitIdle(form);
  QElapsedTimer beat;
  double longest_gap = 0;
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  heartbeat.setInterval(5);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    longest_gap = std::max(longest_gap, static_cast<double>(beat.nsecsElapsed()) / 1e6);
    beat.restart();
  });
  qsizetype typed = 0;
  QTimer typist;
  typist.setTimerType(Qt::PreciseTimer);
  typist.setInterval(interval_ms);
  QElapsedTimer since_last;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    if (typed < text.size()) form.edtFind->insert(QString(text[typed++]));
    if (typed == text.size()) {
      typist.stop();
      since_last.start();
    }
  });
  beat.start();
  heartbeat.start();
  typist.start();
  while (typist.isActive() || form.Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  const double last = static_cast<double>(since_last.nsecsElapsed()) / 1e6;
  heartbeat.stop();
  std::printf("typing %lld characters a %d ms apart: longest GUI-thread stall %.1f ms (target 50 ms);"
              " last keystroke to results %.1f ms; %s\n",
              static_cast<long long>(text.size()), interval_ms, std::max(0.0, longest_gap - 5.0), last,
              form.lblCount->text().toUtf8().constData());
  return 0;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: catalog_window_bench CATALOG [TEXT] [INTERVAL_MS]\n");
    return 2;
  }
  tamberlo::TApplication app(argc, argv);
  const QString text = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("Letter Зима Дорога 1");
  const int interval = argc > 3 ? std::atoi(argv[3]) : 40;
  return tamberlo::Run(argv[1], text, interval);
}
