// tamberlo-catalog: the catalogue of discs on the command line.
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "catalog/catalog_location.h"
#include "catalog/disc_adder.h"
#include "catalog/disc_list.h"
#include "catalog/disc_listing.h"
#include "catalog/entry_query.h"
#include "catalog/catalog_failure.h"
#include "catalog/catalog_store.h"
#include "catalog_cli/add_progress.h"
#include "catalog_cli/catalog_args.h"
#include "catalog_cli/catalog_output.h"
#include "catalog_cli/watch_command.h"
#include "cli_frame/program_frame.h"
#include "cli_frame/scan_source.h"
#include "cli_frame/stop_signals.h"
#include "cli_frame/listing_writer.h"
#include "listing_export/export_tree.h"
#include "platform/core/strings.h"
#include "platform/core/version.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// A stop signal sets this through the frame's wake descriptor, so that the
// catalogue ends what it is doing (an add rolls back) and the program ends
// with the signal's status.
std::atomic<bool> stop_requested{false};

constexpr char kWaitingLine[] = N_("the catalogue is busy (another program is writing); waiting\u2026 Ctrl+C to stop");
// %s takes the failure's detail and %lld the seconds of --wait; CatalogFailed passes them in this
// order.
constexpr char kGaveUpLine[] = N_("%s; gave up after %lld s (--wait)");

// add's progress line, cleared before the waiting line.
AddProgress* shown_progress = nullptr;

// Turns a stop signal into stop_requested: a detached thread sleeps in read on the descriptor
// given to HandleStopSignals and sets the flag when it wakes. The thread is started before
// BlockStopSignals because a new thread inherits its creator's signal mask. Without a descriptor
// there is no relay, and the function returns before blocking anything.
void RelayStopSignals() {
  const int wake_fd = eventfd(0, EFD_CLOEXEC);
  HandleStopSignals(wake_fd);
  if (wake_fd < 0) return;
  std::thread([wake_fd] {
    std::uint64_t count = 0;
    // A signal can interrupt the read itself, so EINTR is tried again instead of ending the wait.
    while (read(wake_fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
    stop_requested.store(true);
  }).detach();
  // The signals reach the relay alone: SQLite's own reads and writes on this
  // thread and the threads it starts are never cut short by one.
  BlockStopSignals(true);
}

// The last step of a command that prints through stdio. The flush comes first because buffered
// lines may fail only now; ferror also catches a write that failed earlier. Either one replaces
// status.
int StdoutStatus(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  return WriteFailed(errno);
}

/// The status for a failure of the catalogue: a stop gets the signal's, and
/// anything wrong with the catalogue itself kExitBadInput; status is the
/// command's own for the rest (a disc that could not be added).
int CatalogFailed(int status, const CatalogFailure& failure, const CatalogArgs& args) {
  using Kind = CatalogFailure::Kind;
  // Asked first, so that Ctrl+C during a wait gives the signal's status even when --wait was set.
  if ((failure.kind == Kind::kCancelled || failure.kind == Kind::kBusy) && StopSignal() != 0)
    return ExitAfterSignal(StopSignal());
  if (failure.kind == Kind::kBusy && args.wait_seconds)
    return Fail(kExitBadInput,
                Format(Tr(kGaveUpLine), failure.detail.c_str(), static_cast<long long>(*args.wait_seconds)));
  // kOther and a cancel keep the caller's status: for a source add could not take, kOther gives
  // kExitFailed, while a busy catalogue gives kExitBadInput.
  if (failure.kind != Kind::kOther && failure.kind != Kind::kCancelled) status = kExitBadInput;
  return Fail(status, failure.detail);
}

// Says how the store is to wait for a lock: with stop_requested to end it, --wait as the limit if
// given, and a message for the user. told lives in the callback, so later calls return at once.
// The progress line is cleared first, or the message would land behind it on the same line.
CatalogWait WaitOf(const CatalogArgs& args) {
  CatalogWait wait;
  wait.stop = &stop_requested;
  if (args.wait_seconds) wait.limit = std::chrono::seconds(*args.wait_seconds);
  wait.waiting = [told = false]() mutable {
    if (told) return;
    told = true;
    if (shown_progress != nullptr) shown_progress->Clear();
    Tell(Tr(kWaitingLine));
  };
  return wait;
}

// Written by length, so a NUL byte does not cut the line short. A failed write is not reported
// here but stays in stdout's error flag, which Find and StdoutStatus read.
void Put(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// Each command returns its exit status, or the catalogue's failure, which Run
// words with the command's status.
CatalogResult<int> Add(CatalogStore& store, const CatalogArgs& args) {
  // Progress goes to standard error, which leaves standard output to the lines of added discs.
  // shown_progress points to this local, so it is set back to null after the loop.
  AddProgress progress(STDERR_FILENO);
  shown_progress = &progress;
  AddHooks hooks;
  hooks.stop_requested = [] { return stop_requested.load(std::memory_order_relaxed); };
  hooks.record_empty = args.record_empty;
  bool unreadable = false;
  hooks.unreadable = [&](const std::string& path, int error) {
    unreadable = true;
    progress.Clear();
    Tell(Format(Tr("cannot read %s: %s"), path.c_str(), std::strerror(error)));
  };
  hooks.progress = [&](std::int64_t entries, const std::string& folder) {
    progress.Show(entries, folder);
  };
  int status = 0;
  // status holds the latest failure; a source that succeeds afterwards does not set it back to 0.
  for (const std::string& source : args.sources) {
    if (const std::optional<std::string> no_disc = NoDiscIn(source)) {
      status = Fail(kExitBadInput, *no_disc);
      continue;
    }
    const CatalogResult<AddedDisc> added = AddDisc(store, source, args.name, hooks);
    progress.Clear();
    if (!added) {
      status = CatalogFailed(kExitFailed, added.why(), args);
      // A stop or a fault of the catalogue itself would meet the next source too, so the loop
      // ends; any other failure is taken as this source's own.
      if (StopSignal() != 0 || status == kExitBadInput) break;
      continue;
    }
    Put(AddedLine(added->disc));
    std::fflush(stdout);
    // A damaged image has been added all the same, so its line stands and only the status turns to
    // kExitFailed.
    if (!added->damage.empty())
      status = Fail(kExitFailed, Format(Tr("damaged disc image '%s': %s"), source.c_str(), added->damage.c_str()));
  }
  shown_progress = nullptr;
  if (StopSignal() != 0) return status;
  if (unreadable && status == 0) status = kExitFailed;
  return StdoutStatus(status);
}

CatalogResult<int> Find(CatalogStore& store, const CatalogArgs& args) {
  // The callback answers false once stdout has failed, as when its reader is gone; StdoutStatus
  // then reports the failed write in place of 0 or 1.
  const CatalogResult<std::int64_t> found = FindEntries(store, args.query, [&](const FoundEntry& entry) {
    Put(FoundLine(entry, args.long_format));
    return !std::ferror(stdout);
  });
  if (!found) return Failed{found.why()};
  return StdoutStatus(*found > 0 ? 0 : 1);
}

CatalogResult<int> Discs(CatalogStore& store) {
  const CatalogStatus listed = ForEachDisc(store, [](const DiscRecord& disc) { Put(DiscLine(disc)); });
  if (!listed) return Failed{listed.why()};
  return StdoutStatus(0);
}

// The stored sizes and times make the export tamberlo-list --format makes
// from the disc.
CatalogResult<int> ShowExport(CatalogStore& store, const DiscRecord& disc, const CatalogArgs& args) {
  // The export is gathered whole in text and written only after the walk has succeeded and Finish
  // has run, so a failed walk leaves standard output empty.
  std::string text;
  const auto writer = MakeExportWriter(args.format, text, args.listing.options.FilesOnly);
  ExportTree tree(*writer, args.listing.options.IncludeRoot);
  const CatalogStatus walked =
      WalkStoredDisc(store, disc, args.listing.options, ListText(args.listing.extensions), tree);
  if (!walked) return Failed{walked.why()};
  tree.Finish();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return StdoutStatus(0);
}

CatalogResult<int> Show(CatalogStore& store, const CatalogArgs& args) {
  const CatalogResult<std::optional<DiscRecord>> found = FindDisc(store, args.disc);
  if (!found) return Failed{found.why()};
  const std::optional<DiscRecord>& disc = *found;
  if (!disc) return Fail(kExitBadInput, Format(Tr("no disc %lld in the catalogue"), static_cast<long long>(args.disc)));
  if (args.format != ExportFormat::kText) return ShowExport(store, *disc, args);
  // Writes to the descriptor and not through stdio, so its own Flush and Error take the place of
  // StdoutStatus.
  ListingWriter writer(STDOUT_FILENO);
  const CatalogStatus listed =
      ListStoredDisc(store, *disc, args.listing.options, ListText(args.listing.extensions),
                     [&writer](const std::string& line) { writer.AddLine(line); });
  if (!listed) return Failed{listed.why()};
  writer.Flush();
  return writer.Error() != 0 ? WriteFailed(writer.Error()) : kExitSucceeded;
}

CatalogResult<int> RenameOrRemove(CatalogStore& store, const CatalogArgs& args) {
  // Whatever is not kRename removes the disc, so Command may send only these two here.
  const CatalogResult<bool> found = args.command == CatalogCommand::kRename
                                        ? RenameDisc(store, args.disc, args.new_name)
                                        : RemoveDisc(store, args.disc);
  if (!found) return Failed{found.why()};
  if (!*found) return Fail(kExitBadInput, Format(Tr("no disc %lld in the catalogue"), static_cast<long long>(args.disc)));
  return 0;
}

CatalogResult<int> Command(CatalogStore& store, const CatalogArgs& args) {
  switch (args.command) {
    case CatalogCommand::kAdd: return Add(store, args);
    case CatalogCommand::kDiscs: return Discs(store);
    case CatalogCommand::kFind: return Find(store, args);
    case CatalogCommand::kShow: return Show(store, args);
    case CatalogCommand::kRename:
    case CatalogCommand::kRemove: return RenameOrRemove(store, args);
    case CatalogCommand::kWatch: return WatchForDiscs(store, args, stop_requested);
    case CatalogCommand::kNone: break;
  }
  return kExitBadInput;
}

// A command not named here opens the catalogue for reading, so a new one that writes has to be
// added.
CatalogStore::Access AccessOf(CatalogCommand command) {
  switch (command) {
    case CatalogCommand::kAdd:
    case CatalogCommand::kWatch: return CatalogStore::Access::kWrite;
    case CatalogCommand::kRename:
    case CatalogCommand::kRemove: return CatalogStore::Access::kChange;
    default: return CatalogStore::Access::kRead;
  }
}

int Run(const CatalogArgs& args) {
  const std::string path = args.catalog ? *args.catalog : DefaultCatalogPath();
  // Used once the catalogue is open, and for exceptions; a catalogue that does not open gives
  // kExitBadInput for add too.
  const int failed = args.command == CatalogCommand::kAdd ? kExitFailed : kExitBadInput;
  try {
    const CatalogResult<std::unique_ptr<CatalogStore>> opened =
        CatalogStore::Open(path, AccessOf(args.command), WaitOf(args));
    if (!opened) return CatalogFailed(kExitBadInput, opened.why(), args);
    CatalogStore& store = **opened;
    const CatalogResult<int> status = Command(store, args);
    return status ? *status : CatalogFailed(failed, status.why(), args);
  } catch (const std::exception& error) {
    return Fail(failed, error.what());
  }
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  StartProgram("tamberlo-catalog");
  RelayStopSignals();
  CatalogArgs args;
  std::string error;
  if (!ParseCatalogArgs(argc, argv, args, error)) return Fail(kExitBadInput, error);
  // Checked before Run, so that a command whose output has nowhere to go does not touch the
  // catalogue.
  if (StandardOutputWasClosed()) return WriteFailed(EBADF);
  if (args.help) return PrintOut(Tr(kCatalogUsage));
  if (args.version) return PrintOut(std::string("tamberlo-catalog ") + kVersion + "\n");
  return Run(args);
}
