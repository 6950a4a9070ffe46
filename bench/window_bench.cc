// Drives the real main window (offscreen) through a scan of a large tree at
// 255 levels and prints, for one run of the window against the command-line
// lister on the same tree:
//   - wall time from the start click to "Выполнение окончено", and its ratio
//     to `tamberlo-list -L 255 TREE >/dev/null` (best of N each);
//   - the longest gap between two ticks of a 10 ms timer on the GUI thread;
//   - peak resident memory per listing line beyond the lines' own text.
//
// usage: window_bench TREE LISTER [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/folder_field.h"
#include "platform/gui/pane/memo.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/status_bar.h"
#include "ui/main_form.h"

extern char** environ;

namespace tamberlo {
namespace {

struct WindowRun {
  double seconds = 0;
  double longest_gap_ms = 0;
  double peak_bytes_per_line = 0;  ///< beyond the text
  std::size_t lines = 0;
  std::size_t text_bytes = 0;
};

// A /proc/self/status figure in bytes ("VmRSS", "VmHWM").
long long ProcStatusBytes(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ')[0].toLongLong() * 1024;
  return -1;
}

// Lets the peak figure start again from what is resident now.
void ResetPeakRss() {
  QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
  if (clear_refs.open(QIODevice::WriteOnly)) clear_refs.write("5");
}

double ListerSeconds(const std::string& lister, const std::string& tree) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {lister, "-L", "255", tree};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  QElapsedTimer clock;
  clock.start();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, lister.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "window_bench: %s failed\n", lister.c_str());
    std::exit(1);
  }
  return clock.nsecsElapsed() / 1e9;
}

WindowRun ScanInWindow(TMainForm& form, const QString& tree) {
  const QString finished = QStringLiteral("Выполнение окончено");
  form.edtFolderName->setText(tree);
  form.SpinEdit1->SetText(QStringLiteral("255"));
  // The previous run's lines go before the measurement starts, not inside it.
  form.Memo1->Clear();
  form.StatusBar1->SetSimpleText(QString());
  QCoreApplication::processEvents();

  const long long rss_before = ProcStatusBytes("VmRSS");
  ResetPeakRss();

  QElapsedTimer clock;
  qint64 last_tick = 0;
  qint64 longest_gap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest_gap = std::max(longest_gap, now - last_tick);
    last_tick = now;
  });
  ticker.start(10);
  clock.start();
  form.BitBtn2->click();
  while (form.StatusBar1->SimpleText() != finished)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  WindowRun run;
  run.seconds = clock.nsecsElapsed() / 1e9;
  longest_gap = std::max(longest_gap, clock.nsecsElapsed() - last_tick);
  ticker.stop();

  const long long peak = ProcStatusBytes("VmHWM");
  run.longest_gap_ms = longest_gap / 1e6;
  run.lines = form.Memo1->Count();
  for (std::size_t i = 0; i < run.lines; ++i) run.text_bytes += form.Memo1->Line(i).size();
  if (run.lines > 0)
    run.peak_bytes_per_line =
        double(peak - rss_before - static_cast<long long>(run.text_bytes)) / double(run.lines);
  return run;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_bench TREE LISTER [RUNS]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string tree = argv[1];
  const std::string lister = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

  TApplication app(argc, argv);
  TMainForm form;
  form.show();
  QCoreApplication::processEvents();

  std::vector<double> lister_seconds;
  std::vector<WindowRun> window_runs;
  for (int i = 0; i < runs; ++i) {  // alternated, so that both meet the same machine load
    lister_seconds.push_back(ListerSeconds(lister, tree));
    window_runs.push_back(ScanInWindow(form, QString::fromStdString(tree)));
  }

  const double best_lister = *std::min_element(lister_seconds.begin(), lister_seconds.end());
  double best_window = window_runs[0].seconds;
  double worst_gap = 0;
  for (const WindowRun& run : window_runs) {
    best_window = std::min(best_window, run.seconds);
    worst_gap = std::max(worst_gap, run.longest_gap_ms);
  }
  const WindowRun& first = window_runs[0];
  std::printf("tree: %s, %zu listing lines, %.1f text bytes a line, %d runs\n", tree.c_str(),
              first.lines, first.lines ? double(first.text_bytes) / first.lines : 0.0, runs);
  std::printf("tamberlo-list -L 255: %.3f s (best)\n", best_lister);
  std::printf("window scan, click to \"Выполнение окончено\": %.3f s (best)\n", best_window);
  std::printf("ratio window / lister: %.2f (target <= 1.3)\n", best_window / best_lister);
  std::printf("longest gap between 10 ms timer ticks: %.1f ms (worst run; target < 50)\n", worst_gap);
  // Later runs reuse memory the allocator kept from the first; only the first
  // shows what a scan costs a fresh process.
  std::printf("peak resident memory beyond the text: %.1f bytes a line (first run; target < 150)\n",
              first.peak_bytes_per_line);
  for (int i = 0; i < runs; ++i)
    std::printf("  run %d: lister %.3f s, window %.3f s, gap %.1f ms, %.1f bytes a line\n", i + 1,
                lister_seconds[i], window_runs[i].seconds, window_runs[i].longest_gap_ms,
                window_runs[i].peak_bytes_per_line);
  return 0;
}
