/*
 * Waits for discs over UDisks2 and catalogues each one in turn on a single thread. WatchForDiscs
 * opens the bus watch, collects arrivals in short waits and hands them to DiscWatch::Take, which
 * checks for a disc, looks for a known copy, adds it and may eject it. Trouble with one disc is
 * told and the loop goes on, while trouble with the bus ends the command. The stop flag is shared
 * by the loop, the lookup and the add.
 */
#include "catalog_cli/watch_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "catalog/disc_adder.h"
#include "catalog_cli/add_progress.h"
#include "catalog_cli/catalog_output.h"
#include "catalog_cli/disc_shape.h"
#include "cli_frame/program_frame.h"
#include "cli_frame/scan_source.h"
#include "cli_frame/stop_signals.h"
#include "media_watch/udisks_watch.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// How often a wait for the bus looks at the stop flag: well inside the
// frame's grace after a stop signal.
constexpr std::chrono::milliseconds kStopPoll{100};

// Flushes after every line, so a reader on a pipe sees a disc's result while the watch is still
// waiting for the next.
void PutLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Holds references and owns nothing, so the store, arguments, stop flag and bus watch must outlive
// it.
class DiscWatch {
 public:
  DiscWatch(CatalogStore& store, const CatalogArgs& args, const std::atomic<bool>& stop, UdisksWatch& udisks)
      : store_(store), args_(args), stop_(stop), udisks_(udisks) {}

  /// False once a stop cut an add short.
  bool Take(const MediaArrival& disc) {
    const std::string& device = disc.device;
    if (const std::optional<std::string> no_disc = NoDiscIn(device)) {
      Tell(*no_disc);
      return true;
    }
    if (!args_.again) {
      const CatalogResult<std::optional<std::int64_t>> same = FindSameDisc(store_, device, stop_);
      // Tested before the result, so that a lookup cut short is neither told as a failure nor
      // taken to mean the disc is new.
      if (stop_.load()) return false;
      if (!same) {
        Tell(same.why().detail);
        return true;
      }
      if (*same) {
        PutLine(Format(Tr("already in the catalogue: disc %lld"), static_cast<long long>(**same)));
        Eject(disc);
        return true;
      }
    }
    AddProgress progress(STDERR_FILENO);
    AddHooks hooks;
    hooks.stop_requested = [this] { return stop_.load(std::memory_order_relaxed); };
    hooks.unreadable = [&](const std::string& path, int error) {
      // Takes the progress display away first, or the message would run into it.
      progress.Clear();
      Tell(Format(Tr("cannot read %s: %s"), path.c_str(), std::strerror(error)));
    };
    hooks.progress = [&](std::int64_t entries, const std::string& folder) { progress.Show(entries, folder); };
    const CatalogResult<AddedDisc> added = AddDisc(store_, device, std::nullopt, hooks);
    progress.Clear();
    if (!added) {
      // A cancelled add counts as a stop only when the flag is set too; other failures are told
      // and the watch goes on.
      if (added.why().kind == CatalogFailure::Kind::kCancelled && stop_.load()) return false;
      Tell(added.why().detail);
      return true;
    }
    PutLine(AddedLine(added->disc));
    // Damage does not undo the add: the disc keeps its line and is still ejected if asked.
    if (!added->damage.empty()) Tell(Format(Tr("damaged disc '%s': %s"), device.c_str(), added->damage.c_str()));
    Eject(disc);
    return true;
  }

 private:
  void Eject(const MediaArrival& disc) {
    std::string why;
    // A failed eject is told and changes nothing else, as the disc's result is already settled.
    if (args_.eject && !udisks_.Eject(disc, why)) Tell(why);
  }

  CatalogStore& store_;
  const CatalogArgs& args_;
  const std::atomic<bool>& stop_;
  UdisksWatch& udisks_;
};

}  // namespace

int WatchForDiscs(CatalogStore& store, const CatalogArgs& args, const std::atomic<bool>& stop) {
  Result<std::unique_ptr<UdisksWatch>, std::string> opened = UdisksWatch::Open();
  if (!opened) return Fail(kExitBadInput, opened.why());
  UdisksWatch& udisks = **opened;
  DiscWatch watch(store, args, stop, udisks);
  Tell(Tr("waiting for discs; Ctrl+C ends"));
  std::vector<MediaArrival> arrivals;
  std::string why;
  while (!stop.load()) {
    arrivals.clear();
    if (!udisks.Wait(kStopPoll, arrivals, why)) return Fail(kExitBadInput, why);
    // The break leaves just this batch, but Take returns false only after seeing stop set, so the
    // outer loop ends as well.
    for (const MediaArrival& disc : arrivals)
      if (stop.load() || !watch.Take(disc)) break;
  }
  std::fflush(stdout);
  return StopSignal() != 0 ? ExitAfterSignal(StopSignal()) : kExitSucceeded;
}

}  // namespace tamberlo
