// tamberlo-list: the listing engine on the command line. The scan runs on its
// worker thread exactly as in the window; this thread drains its lines and
// writes them out as they come, so memory does not grow with the tree.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/export_listing.h"
#include "cli/lister_args.h"
#include "cli_frame/listing_writer.h"
#include "cli_frame/program_frame.h"
#include "cli_frame/scan_source.h"
#include "cli_frame/stop_signals.h"
#include "disc_image/disc_image_enumerator.h"
#include "engine/search_thread.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/version.h"
#include "platform/core/translation.h"

namespace tamberlo {
namespace {

// Lines wait in the writer until a block is full, but never longer than
// this: a reader of a pipe sees a slow scan's lines promptly, while a fast
// scan costs one write call per block.
constexpr std::chrono::milliseconds kLongestWait{50};

int wake_fd = -1;

void Signal(int fd) {
  const std::uint64_t one = 1;
  // A full counter already means "wake up"; nothing else can go wrong here.
  [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

/// Drains the job on this thread whenever the worker or a stop signal wakes it.
class ListerOwner : public ScanOwner {
 public:
  /// image, when given, is the disc image the scan reads.
  ListerOwner(ListingWriter& writer, DiscImageEnumerator* image)
      : writer_(writer), image_(image) {}

  void WakeUp(TSearchThread&) override { Signal(wake_fd); }
  void AddLine(const std::string& line, LineKind) override { writer_.AddLine(line); }
  void FolderUnreadable(const std::string& path, int error) override {
    ++unreadable_;
    Tell(Format(Tr("cannot read %s: %s"), path.c_str(), std::strerror(error)));
  }
  void ScanEnded(const ScanOutcome&) override {}
  int WaitError() const { return wait_error_; }
  /// Folders that could not be read so far.
  int Unreadable() const { return unreadable_; }

  /// Drains job until it has ended and is released: true. On a failed output
  /// or wait the job is abandoned instead: false.
  bool Run(std::unique_ptr<TSearchThread>& job) {
    using Clock = std::chrono::steady_clock;
    bool stop_sent = false;
    Clock::time_point flush_by{};
    for (;;) {
      // Sleeps only until the worker or a stop signal wakes this thread, or
      // until lines that wait in the writer are due to go out.
      int timeout_ms = -1;
      if (writer_.Pending()) {
        if (flush_by == Clock::time_point{}) flush_by = Clock::now() + kLongestWait;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(flush_by - Clock::now());
        timeout_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
      }
      pollfd wake{wake_fd, POLLIN, 0};
      const int ready = timeout_ms == 0 ? 0 : poll(&wake, 1, timeout_ms);
      if (ready < 0 && errno != EINTR) {
        wait_error_ = errno;
        break;
      }
      if (ready == 0) {
        writer_.Flush();
        flush_by = {};
        if (writer_.Error() != 0) break;
        continue;
      }
      if (ready > 0) {
        std::uint64_t count;
        // Readable, so this cannot block; it clears the count of wake-ups.
        [[maybe_unused]] const ssize_t n = read(wake_fd, &count, sizeof count);
      }
      if (StopSignal() != 0 && !stop_sent) {
        job->Terminate();
        if (image_) image_->Stop();
        stop_sent = true;
      }
      if (DrainScan(job)) return true;
      if (writer_.Error() != 0) break;
    }
    job->Abandon();
    return false;
  }

 private:
  ListingWriter& writer_;
  DiscImageEnumerator* image_;
  int wait_error_ = 0;
  int unreadable_ = 0;
};

// image, when given, serves the folders of the scan from a disc image.
int List(const ListerArgs& args, DiscImageEnumerator* image = nullptr) {
  if (args.format != ExportFormat::kText) return ExportListing(args, image);
  wake_fd = eventfd(0, EFD_CLOEXEC);
  if (wake_fd < 0) return Fail(kExitFailed, std::strerror(errno));
  HandleStopSignals(wake_fd);
  ListingWriter writer(STDOUT_FILENO);
  ListerOwner owner(writer, image);
  std::unique_ptr<TSearchThread> job;
  BlockStopSignals(true);
  try {
    ScanOptions options = args.options;
    if (image) options.StartFolder = image->StartFolder();
    job = TSearchThread::Create(options, ListText(args.extensions), owner, {.enumerator = image});
  } catch (const Exception& error) {
    BlockStopSignals(false);
    return Fail(kExitFailed, error.Message());
  }
  BlockStopSignals(false);
  const bool ended = owner.Run(job);
  writer.Flush();
  if (writer.Error() != 0) return WriteFailed(writer.Error());
  if (!ended)
    return Fail(kExitFailed, Format(Tr("wait error: %s"), std::strerror(owner.WaitError())));
  if (StopSignal() != 0) return ExitAfterSignal(StopSignal());
  if (image && image->Damage().Any())
    return Fail(kExitFailed, Format(Tr("damaged disc image '%s': %s"),
                                    args.options.StartFolder.c_str(),
                                    DescribeInEnglish(image->Damage()).c_str()));
  return owner.Unreadable() > 0 ? kExitFailed : kExitSucceeded;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  StartProgram("tamberlo-list");
  ListerArgs args;
  std::string error;
  if (!ParseListerArgs(argc, argv, args, error)) return Fail(kExitBadInput, error);
  if (StandardOutputWasClosed()) return WriteFailed(EBADF);
  if (args.help) return PrintOut(Tr(kListerUsage));
  if (args.version) return PrintOut(std::string("tamberlo-list ") + kVersion + "\n");
  const std::string& start = args.options.StartFolder;
  ScanSource source = OpenScanSource(start);
  switch (source.kind) {
    case ScanSource::Kind::kFolder: return List(args);
    case ScanSource::Kind::kImage: return List(args, source.image.get());
    case ScanSource::Kind::kNoImage:
    case ScanSource::Kind::kNoDisc: return Fail(kExitBadInput, DescribeUnopened(start, source));
    case ScanSource::Kind::kOther: break;
  }
  return Fail(kExitBadInput, Format(Tr("not an existing folder: '%s'"), start.c_str()));
}
