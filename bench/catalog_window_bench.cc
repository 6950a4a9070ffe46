// Drives the real catalogue window (offscreen) over a large catalogue and
// prints:
//   - the time from opening the window to its disc list shown;
//   - keystroke to results: each character of TEXT typed after the previous
//     one's results are all in, the time until its own show (the table's
//     first rows) and until all are in (median, p95, max);
//   - the longest stall of the GUI thread (the longest gap between two ticks
//     of a 5 ms timer, less 5 ms) while TEXT is typed a character every
//     INTERVAL ms, and the time from the last character to its results;
//   - browsing: choosing a disc to its top level shown (a generated disc of
//     the catalogue and the 500,000-entry disc "BROWSE BENCH"), opening its
//     folder of 10,000 files, "Показать в дереве диска" for its entry 8
//     levels deep (and again on the disc it shows, whose folders the tree
//     holds), and the longest GUI-thread stall through all of it.
// "BROWSE BENCH" is written into CATALOG the first time (one transaction).
//
// usage: catalog_window_bench CATALOG [TEXT] [INTERVAL_MS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QAction>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "catalog/disc_list.h"
#include "catalog/disc_writer.h"
#include "catalog_window/catalog_form.h"
#include "catalog_window/disc_tree_model.h"
#include "catalog_window/found_model.h"
#include "platform/gui/application.h"

namespace tamberlo {
namespace {

void WaitIdle(const TCatalogForm& form) {
  while (form.Busy() || form.TreeBusy() || form.Tree()->Reading())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

constexpr char kBrowseDisc[] = "BROWSE BENCH";
constexpr int kBigFolder = 10'000;
constexpr int kDeep = 8;
constexpr int kBrowseEntries = 500'000;

double Ms(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

/// The disc the browsing is timed on, written once in walk order: a folder
/// of kBigFolder files, a chain down to an entry kDeep levels deep, and
/// folders of 1,000 entries up to kBrowseEntries in all. Its number, or 0.
std::int64_t BrowseDisc(const std::string& catalog) {
  const CatalogResult<std::unique_ptr<CatalogStore>> store = CatalogStore::Open(catalog, CatalogStore::Access::kWrite);
  if (!store) return 0;
  std::int64_t number = 0;
  if (!ForEachDisc(**store, [&number](const DiscRecord& disc) {
        if (disc.name == kBrowseDisc) number = disc.number;
      }))
    return 0;
  if (number != 0) return number;
  CatalogResult<std::unique_ptr<DiscWriter>> writer = DiscWriter::Begin(**store);
  if (!writer) return 0;
  DiscWriter& out = **writer;
  int written = 0;
  const auto add = [&](std::int64_t parent, const std::string& name, bool folder) {
    ++written;
    const CatalogResult<std::int64_t> id = out.Add(parent, name, folder, folder ? -1 : 1000 + written, 1'600'000'000);
    return id ? *id : -1;
  };
  const std::int64_t big = add(kDiscTop, "Большая папка", true);
  for (int file = 0; file < kBigFolder; ++file) add(big, "Снимок " + std::to_string(file) + ".jpg", false);
  std::int64_t level = kDiscTop;
  for (int depth = 1; depth < kDeep; ++depth) level = add(level, "Уровень " + std::to_string(depth), true);
  add(level, "Файл 8 уровня.txt", false);
  for (int folder = 0; written < kBrowseEntries; ++folder) {
    const std::int64_t top = add(kDiscTop, "Папка " + std::to_string(folder), true);
    for (int sub = 0; sub < 9 && written < kBrowseEntries; ++sub) {
      const std::int64_t inner = add(top, "Вложенная " + std::to_string(sub), true);
      for (int file = 0; file < 110 && written < kBrowseEntries; ++file)
        add(inner, "Файл " + std::to_string(file) + ".dat", false);
    }
  }
  DiscRecord disc;
  disc.name = disc.root_name = kBrowseDisc;
  disc.source = "/media/cdrom";
  disc.added = 1'700'000'000;
  disc.file_system = "folder";
  const CatalogResult<DiscRecord> committed = out.Commit(disc);
  return committed ? committed->number : 0;
}

void ChooseDisc(TCatalogForm& form, std::int64_t number) {
  for (int at = 0; at < form.listDiscs->topLevelItemCount(); ++at) {
    QTreeWidgetItem* item = form.listDiscs->topLevelItem(at);
    if (item->data(0, Qt::UserRole).toLongLong() == number) form.listDiscs->setCurrentItem(item);
  }
}

void PrintTimes(const char* what, const std::vector<double>& times, const char* target);

/// A 5 ms timer on the GUI thread: the longest gap between its ticks, less
/// its own 5 ms, is the longest the thread was kept from its events.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_gap_ = std::max(longest_gap_, Ms(beat_));
      beat_.restart();
    });
    beat_.start();
    timer_.start();
  }
  double LongestStall() const { return std::max(0.0, longest_gap_ - 5.0); }
  void Stop() { timer_.stop(); }

 private:
  QElapsedTimer beat_;
  QTimer timer_;
  double longest_gap_ = 0;
};

/// The browsing figures, with a heartbeat measuring the GUI thread.
void Browse(TCatalogForm& form, std::int64_t browse_disc) {
  form.edtFind->clear();
  WaitIdle(form);
  Heartbeat heartbeat;
  const std::int64_t first_disc = form.Discs().front().number;
  TDiscTreeModel& tree = *form.Tree();
  std::vector<double> typical, large, expand, shown, again;
  QElapsedTimer clock;
  for (int round = 0; round < 7; ++round) {
    for (const auto& [number, into] : {std::pair{first_disc, &typical}, std::pair{browse_disc, &large}}) {
      clock.restart();
      ChooseDisc(form, number);
      WaitIdle(form);
      into->push_back(Ms(clock));
    }
    // The disc's first folder is its largest: "Большая папка".
    const QModelIndex big = tree.index(0, 0);
    clock.restart();
    form.treeDisc->expand(big);
    WaitIdle(form);
    QCoreApplication::processEvents();
    if (tree.rowCount(big) != kBigFolder) std::printf("  (the big folder shows %d rows)\n", tree.rowCount(big));
    expand.push_back(Ms(clock));
  }
  form.edtFind->setText(QStringLiteral("Файл 8 уровня"));
  WaitIdle(form);
  for (int round = 0; round < 7 && form.Found()->rowCount() > 0; ++round) {
    ChooseDisc(form, first_disc);
    WaitIdle(form);
    form.gridFound->selectRow(0);
    clock.restart();
    form.actShowInTree->trigger();
    WaitIdle(form);
    QCoreApplication::processEvents();
    shown.push_back(Ms(clock));
  }
  // Shown again on the disc the tree holds: its folders are not read again.
  for (int round = 0; round < 7 && form.Found()->rowCount() > 0; ++round) {
    form.treeDisc->collapseAll();
    form.treeDisc->setCurrentIndex(tree.index(0, 0));
    form.gridFound->selectRow(0);
    clock.restart();
    form.actShowInTree->trigger();
    WaitIdle(form);
    QCoreApplication::processEvents();
    again.push_back(Ms(clock));
  }
  heartbeat.Stop();
  const std::string way = form.Tree()->PathOf(form.treeDisc->currentIndex());
  PrintTimes("choosing a generated disc to its top level", typical, "100 ms");
  PrintTimes("choosing the 500,000-entry disc to its top level", large, "100 ms");
  PrintTimes("opening a folder of 10,000 files", expand, "100 ms");
  PrintTimes("\"Показать в дереве диска\" 8 levels deep", shown, "200 ms");
  PrintTimes("  the same again, its folders in the tree", again, "200 ms");
  std::printf("  (shown: %s)\n", way.c_str());
  std::printf("browsing: longest GUI-thread stall %.1f ms (target 50 ms)\n", heartbeat.LongestStall());
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.999) - 1;
  return values[std::min(at, values.size() - 1)];
}

void PrintTimes(const char* what, const std::vector<double>& times, const char* target) {
  if (times.empty()) {
    std::printf("%s: not measured\n", what);
    return;
  }
  std::printf("%s: median %.1f ms, max %.1f ms over %zu (target %s)\n", what, Percentile(times, 0.5),
              *std::max_element(times.begin(), times.end()), times.size(), target);
}

int Run(const std::string& catalog, const QString& text, int interval_ms) {
  QElapsedTimer made;
  made.start();
  const std::int64_t browse_disc = BrowseDisc(catalog);
  if (browse_disc == 0) {
    std::fprintf(stderr, "catalog_window_bench: cannot write the disc \"%s\" into %s\n", kBrowseDisc, catalog.c_str());
    return 1;
  }
  std::printf("disc \"%s\" (%d entries) ready after %.0f ms\n", kBrowseDisc, kBrowseEntries, Ms(made));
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
  Heartbeat heartbeat;
  typist.start();
  while (typist.isActive() || form.Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  const double last = static_cast<double>(since_last.nsecsElapsed()) / 1e6;
  heartbeat.Stop();
  std::printf("typing %lld characters a %d ms apart: longest GUI-thread stall %.1f ms (target 50 ms);"
              " last keystroke to results %.1f ms; %s\n",
              static_cast<long long>(text.size()), interval_ms, heartbeat.LongestStall(), last,
              form.lblCount->text().toUtf8().constData());
  Browse(form, browse_disc);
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
