// tamberlo-list: the listing engine on the command line. The scan runs on its
// worker thread exactly as in the window; this thread drains its lines and
// writes them out as they come, so memory does not grow with the tree.
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "cli/lister_args.h"
#include "cli/listing_writer.h"
#include "engine/search_thread.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace tamberlo {
namespace {

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;
constexpr int kStopped = 130;

// Waking this thread costs far more than appending a line, and the worker
// wakes it on every empty-to-pending change of its queue. After a small
// batch the drain waits this long, so the next one finds lines piled up.
constexpr std::size_t kSmallBatch = 1024;
constexpr long kPileUpNanoseconds = 1000 * 1000;

volatile std::sig_atomic_t stop_signalled = 0;
int wake_fd = -1;

void Signal(int fd) {
  const std::uint64_t one = 1;
  // A full counter already means "wake up"; nothing else can go wrong here.
  [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

void OnStopSignal(int) {
  const int saved = errno;
  stop_signalled = 1;
  Signal(wake_fd);
  errno = saved;
}

/// Drains the job on this thread whenever the worker or a stop signal wakes it.
class ListerOwner : public ScanOwner {
 public:
  explicit ListerOwner(ListingWriter& writer) : writer_(writer) {}

  void WakeUp(TSearchThread&) override { Signal(wake_fd); }
  void AddLine(const std::string& line) override {
    writer_.AddLine(line);
    ++batch_;
  }
  void ScanEnded(const std::string&) override {}
  int WaitError() const { return wait_error_; }

  /// Drains job until it has ended and is gone: true. On a failed output or
  /// wait the job is abandoned instead: false.
  bool Run(TSearchThread* job) {
    bool stop_sent = false;
    for (;;) {
      std::uint64_t count;
      if (read(wake_fd, &count, sizeof count) < 0 && errno != EINTR) {
        wait_error_ = errno;
        break;
      }
      if (stop_signalled && !stop_sent) {
        job->Terminate();
        stop_sent = true;
      }
      batch_ = 0;
      if (job->Drain()) return true;
      if (writer_.Error() != 0) break;
      if (batch_ < kSmallBatch) {
        const timespec pile_up{0, kPileUpNanoseconds};
        nanosleep(&pile_up, nullptr);
      }
    }
    job->Abandon();
    return false;
  }

 private:
  ListingWriter& writer_;
  std::size_t batch_ = 0;  ///< lines applied by the current Drain
  int wait_error_ = 0;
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
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tamberlo-list: %s\n", message.c_str());
  return status;
}

int List(const ListerArgs& args) {
  wake_fd = eventfd(0, EFD_CLOEXEC);
  if (wake_fd < 0) return Fail(kFailed, std::strerror(errno));
  InstallStopHandler();
  ListingWriter writer(STDOUT_FILENO);
  ListerOwner owner(writer);
  TSearchThread* job = nullptr;
  BlockStopSignals(true);
  try {
    job = TSearchThread::Create(args.options, ListText(args.extensions), owner);
  } catch (const Exception& error) {
    BlockStopSignals(false);
    return Fail(kFailed, error.Message());
  }
  BlockStopSignals(false);
  const bool ended = owner.Run(job);
  writer.Flush();
  if (writer.Error() != 0)
    return Fail(kFailed, std::string("write error: ") + std::strerror(writer.Error()));
  if (!ended)
    return Fail(kFailed, std::string("wait error: ") + std::strerror(owner.WaitError()));
  return stop_signalled ? kStopped : 0;
}

}  // namespace
}  // namespace tamberlo

int main(int argc, char** argv) {
  using namespace tamberlo;
  ListerArgs args;
  std::string error;
  if (!ParseListerArgs(argc, argv, args, error)) return Fail(kBadArguments, error);
  if (args.help) {
    std::fputs(kListerUsage, stdout);
    return 0;
  }
  if (!IsFolder(args.options.StartFolder))
    return Fail(kBadArguments, "not an existing folder: '" + args.options.StartFolder + "'");
  return List(args);
}
