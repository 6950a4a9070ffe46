// tamberlo-list: the listing engine on the command line. The scan runs on its
// worker thread exactly as in the window; this thread drains its lines and
// writes them out as they come, so memory does not grow with the tree.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/version.h"
#include "cli/export_listing.h"
#include "cli/lister_args.h"
#include "cli/listing_writer.h"
#include "engine/search_thread.h"
#include "disc_image/disc_image_enumerator.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace tamberlo {
namespace {

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;
/// Exit status after a stop signal: 128 + its number, as a shell reports it.
constexpr int kSignalled = 128;
/// A stopped listing ends at a line boundary when it can; output that nobody
/// reads, or a walk caught in a hung folder, must not keep it alive longer.
constexpr unsigned kStopGraceSeconds = 1;

// Lines wait in the writer until a block is full, but never longer than
// this: a reader of a pipe sees a slow scan's lines promptly, while a fast
// scan costs one write call per block.
constexpr std::chrono::milliseconds kLongestWait{50};

volatile std::sig_atomic_t stop_signal = 0;
int wake_fd = -1;

void Signal(int fd) {
  const std::uint64_t one = 1;
  // A full counter already means "wake up"; nothing else can go wrong here.
  [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

void OnStopSignal(int signal) {
  // A second stop signal is not asked to wait.
  if (stop_signal != 0) _exit(kSignalled + signal);
  const int saved = errno;
  stop_signal = signal;
  Signal(wake_fd);
  alarm(kStopGraceSeconds);
  errno = saved;
}

void OnStopGraceOver(int) { _exit(kSignalled + stop_signal); }

/// Drains the job on this thread whenever the worker or a stop signal wakes it.
class ListerOwner : public ScanOwner {
 public:
  explicit ListerOwner(ListingWriter& writer) : writer_(writer) {}

  void WakeUp(TSearchThread&) override { Signal(wake_fd); }
  void AddLine(const std::string& line, LineKind) override { writer_.AddLine(line); }
  void FolderUnreadable(const std::string& path, int error) override {
    ++unreadable_;
    std::fprintf(stderr, "tamberlo-list: cannot read %s: %s\n", Printable(path).c_str(),
                 std::strerror(error));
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
      if (stop_signal != 0 && !stop_sent) {
        job->Terminate();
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
  int wait_error_ = 0;
  int unreadable_ = 0;
};

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Stop signals run their handler on this thread only: the worker starts with
// them blocked, so a signal can never arrive while this thread is not there
// to see it.
void BlockStopSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void InstallStopHandler() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // No SA_RESTART: a write blocked on a full pipe returns, so that the
  // handler runs at once (a runtime that defers handlers to the end of a
  // system call, as ThreadSanitizer's does, would wait with the write).
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnStopGraceOver;
  sigaction(SIGALRM, &action, nullptr);
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tamberlo-list: %s\n", Printable(message).c_str());
  return status;
}

/// Exit status 1 for output that could not be written; a reader that went
/// away needs no message, as with any filter in a pipeline.
int WriteFailed(int error) {
  if (error == EPIPE) return kFailed;
  return Fail(kFailed, std::string("write error: ") + std::strerror(error));
}

/// Puts /dev/null on each of descriptors 0 to 2 that is closed, so that no
/// descriptor the program opens later takes its place and receives the
/// listing. True when standard output was closed.
bool OpenStandardDescriptors() {
  bool output_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken: this one, as those below are open.
    if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) std::_Exit(kFailed);
    output_closed = output_closed || fd == STDOUT_FILENO;
  }
  return output_closed;
}

/// Status of a run that wrote only through stdio: 0, or 1 after a failed write.
int StdioStatus() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return WriteFailed(errno);
}

// image, when given, serves the folders of the scan from a disc image.
int List(const ListerArgs& args, DiscImageEnumerator* image = nullptr) {
  if (args.format != ExportFormat::kText) return ExportListing(args, image);
  wake_fd = eventfd(0, EFD_CLOEXEC);
  if (wake_fd < 0) return Fail(kFailed, std::strerror(errno));
  InstallStopHandler();
  ListingWriter writer(STDOUT_FILENO);
  ListerOwner owner(writer);
  std::unique_ptr<TSearchThread> job;
  BlockStopSignals(true);
  try {
    ScanOptions options = args.options;
    if (image) options.StartFolder = image->StartFolder();
    job = TSearchThread::Create(options, ListText(args.extensions), owner, {.enumerator = image});
  } catch (const Exception& error) {
    BlockStopSignals(false);
    return Fail(kFailed, error.Message());
  }
  BlockStopSignals(false);
  const bool ended = owner.Run(job);
  writer.Flush();
  if (writer.Error() != 0) return WriteFailed(writer.Error());
  if (!ended)
    return Fail(kFailed, std::string("wait error: ") + std::strerror(owner.WaitError()));
  if (stop_signal != 0) return kSignalled + stop_signal;
  if (image && !image->Damage().empty())
    return Fail(kFailed,
                "damaged disc image '" + args.options.StartFolder + "': " + image->Damage());
  return owner.Unreadable() > 0 ? kFailed : 0;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  const bool output_closed = OpenStandardDescriptors();
  // A reader that goes away is an output error (EPIPE), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  ListerArgs args;
  std::string error;
  if (!ParseListerArgs(argc, argv, args, error)) return Fail(kBadArguments, error);
  if (output_closed) return WriteFailed(EBADF);
  if (args.help) {
    std::fputs(kListerUsage, stdout);
    return StdioStatus();
  }
  if (args.version) {
    std::printf("tamberlo-list %s\n", kVersion);
    return StdioStatus();
  }
  const std::string& start = args.options.StartFolder;
  if (IsFolder(start)) return List(args);
  if (!IsRegularFile(start)) return Fail(kBadArguments, "not an existing folder: '" + start + "'");
  DiscImageError image_error;
  std::unique_ptr<DiscImage> image = DiscImage::Open(start, image_error);
  if (!image)
    return Fail(kBadArguments, "not an existing folder or disc image: '" + start +
                                   "': " + DescribeInEnglish(image_error));
  DiscImageEnumerator enumerator(std::move(image));
  return List(args, &enumerator);
}
