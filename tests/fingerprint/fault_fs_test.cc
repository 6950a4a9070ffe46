// Fingerprinting a folder that fails as a dying disc does: served by a real
// FUSE file system (fault_fs) that returns EIO from a chosen byte of one
// file and never answers a read of another.
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fingerprint/fingerprint.h"
#include "tests/core/temp_tree.h"
#include "tests/fingerprint/sha256sum.h"

extern char** environ;

namespace tamberlo {
namespace {

using Clock = std::chrono::steady_clock;

// The failing file's first bad byte: on a page's start, so that the page
// cache's reads and the disc's sectors both place it exactly.
constexpr std::uint64_t kBadByte = 74 * 4096;

// fault_fs mounted on a fresh folder while this lives; killed and
// unmounted when it goes, however the test ended.
class FaultMount {
 public:
  explicit FaultMount(const std::vector<std::string>& files) : point_(folder_.Path("mount")) {
    mkdir(point_.c_str(), 0755);
    std::vector<std::string> args{TAMBERLO_FAULT_FS, point_};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&server_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) server_ = -1;
    // Mounted once the root is no longer the empty folder made above.
    for (int tries = 0; server_ > 0 && tries < 100; ++tries) {
      struct stat st;
      if (stat((point_ + "/" + files.front().substr(0, files.front().find(':'))).c_str(), &st) == 0) {
        mounted_ = true;
        break;
      }
      int status = 0;
      if (waitpid(server_, &status, WNOHANG) == server_) {
        server_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~FaultMount() {
    if (server_ > 0) {
      // Ending the server ends every read it never answered.
      kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
    }
    umount2(point_.c_str(), MNT_DETACH);
  }
  FaultMount(const FaultMount&) = delete;
  FaultMount& operator=(const FaultMount&) = delete;

  bool Mounted() const { return mounted_; }
  std::string Path(const std::string& name) const { return point_ + "/" + name; }

 private:
  TempTree folder_;
  std::string point_;
  pid_t server_ = -1;
  bool mounted_ = false;
};

// CI must have FUSE; elsewhere a machine without it skips.
#define REQUIRE_MOUNTED(mount)                                                    \
  do {                                                                            \
    if (!(mount).Mounted()) {                                                     \
      const char* required = std::getenv("TAMBERLO_REQUIRE_FUSE");                \
      if (required != nullptr && std::string(required) == "1")                    \
        FAIL() << "fault_fs could not mount (is /dev/fuse there, and fuse3?)";    \
      GTEST_SKIP() << "FUSE cannot be mounted here";                              \
    }                                                                             \
  } while (false)

TEST(FaultFs, UnreadableFileIsPlacedAndHungReadIsLeftBehindOnStop) {
  const FaultMount mount({"a:300000", "b:500000:eio=" + std::to_string(kBadByte), "c:2500000",
                          "z:4096:hang"});
  REQUIRE_MOUNTED(mount);
  const std::vector<std::string> good = Sha256sums({mount.Path("a"), mount.Path("c")});

  // The stop comes while the hung read has been waiting a while.
  std::atomic<bool> stop{false};
  Clock::time_point stop_at{}, hung_since{};
  FingerprintOptions options;
  options.stop = &stop;
  options.progress_every = std::chrono::milliseconds(20);
  options.progress = [&](const FingerprintProgress& progress) {
    if (progress.files_done < 3 || stop) return;
    if (hung_since == Clock::time_point{}) hung_since = Clock::now();
    if (Clock::now() - hung_since < std::chrono::milliseconds(300)) return;
    stop_at = Clock::now();
    stop = true;
  };
  const FingerprintOutcome outcome = FingerprintFiles(
      {mount.Path("a"), mount.Path("b"), mount.Path("c"), mount.Path("z")}, options);
  const Clock::time_point returned = Clock::now();

  ASSERT_TRUE(stop) << "the hung read was never reached";
  EXPECT_LT(returned - stop_at, std::chrono::seconds(1));
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(outcome.read_abandoned);
  ASSERT_EQ(outcome.files.size(), 4u);
  using State = FileDigest::State;
  EXPECT_EQ(outcome.files[0].state, State::kRead);
  EXPECT_EQ(outcome.files[0].digest.Hex(), good[0]);
  EXPECT_EQ(outcome.files[1].state, State::kUnreadable);
  EXPECT_EQ(outcome.files[1].failed_at, kBadByte);
  EXPECT_EQ(outcome.files[1].error, EIO);
  // The file after the failing one is still read whole.
  EXPECT_EQ(outcome.files[2].state, State::kRead);
  EXPECT_EQ(outcome.files[2].size, 2500000u);
  EXPECT_EQ(outcome.files[2].digest.Hex(), good[1]);
  EXPECT_EQ(outcome.files[3].state, State::kNotRead);
}

TEST(FaultFs, FailingFilesDoNotStopTheRest) {
  const FaultMount mount({"first:3000000:eio=0", "second:1048576", "third:5000000:eio=4096000",
                          "fourth:7"});
  REQUIRE_MOUNTED(mount);
  const std::vector<std::string> good = Sha256sums({mount.Path("second"), mount.Path("fourth")});
  const FingerprintOutcome outcome = FingerprintFiles(
      {mount.Path("first"), mount.Path("second"), mount.Path("third"), mount.Path("fourth")}, {});
  ASSERT_EQ(outcome.files.size(), 4u);
  EXPECT_FALSE(outcome.stopped);
  EXPECT_FALSE(outcome.read_abandoned);
  using State = FileDigest::State;
  EXPECT_EQ(outcome.files[0].state, State::kUnreadable);
  EXPECT_EQ(outcome.files[0].failed_at, 0u);
  EXPECT_EQ(outcome.files[1].digest.Hex(), good[0]);
  EXPECT_EQ(outcome.files[2].state, State::kUnreadable);
  // Past the first large read: the failure is still placed to the page.
  EXPECT_EQ(outcome.files[2].failed_at, 4096000u);
  EXPECT_EQ(outcome.files[3].digest.Hex(), good[1]);
}

}  // namespace
}  // namespace tamberlo
