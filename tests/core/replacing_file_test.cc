#include "platform/core/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/program_outcome.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// Writes bytes to path through a ReplacingFile: 0 or the first errno.
int Replace(const std::string& path, const std::string& bytes) {
  ReplacingFile file;
  if (const int error = file.Open(path)) return error;
  if (write(file.Descriptor(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return errno;
  return file.Commit();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(ReplacingFileTest, ReplacesTheFileWholeKeepingItsModeOwnerAndGroup) {
  TempTree tree;
  const std::string path = tree.Path("cover.txt");
  WriteFile(path, std::string(5000, 'o'));
  ASSERT_EQ(chown(path.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  ASSERT_EQ(Replace(path, "new"), 0);

  EXPECT_EQ(ReadFile(path), "new");
  const struct stat st = Stat(path);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNogroup);
  EXPECT_EQ(Names(tree.Path()), std::vector<std::string>{"cover.txt"});
}

TEST(ReplacingFileTest, ANewFileHasTheModeAnyNewFileGets) {
  TempTree tree;
  const mode_t mask = umask(027);
  const int error = Replace(tree.Path("new.txt"), "text");
  umask(mask);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(ReadFile(tree.Path("new.txt")), "text");
  EXPECT_EQ(Stat(tree.Path("new.txt")).st_mode & 07777, 0640u);
}

// The temporary name does not grow with the target's: the longest name a
// folder may hold can still be written.
TEST(ReplacingFileTest, NamesOfEveryValidLengthCanBeWritten) {
  TempTree tree;
  for (const std::size_t length : {std::size_t{1}, std::size_t{248}, std::size_t{NAME_MAX}}) {
    const std::string path = tree.Path(std::string(length, 'n'));
    SCOPED_TRACE(length);
    WriteFile(path, "old");
    EXPECT_EQ(Replace(path, "replaced"), 0);
    EXPECT_EQ(ReadFile(path), "replaced");
    fs::remove(path);
    EXPECT_EQ(Replace(path, "made"), 0);
    EXPECT_EQ(ReadFile(path), "made");
    fs::remove(path);
  }
  EXPECT_EQ(Replace(tree.Path(std::string(NAME_MAX + 1, 'n')), "x"), ENAMETOOLONG);
  EXPECT_TRUE(fs::is_empty(tree.Path()));
}

// Live or dangling, relative or absolute, one link or a chain: the file at
// the end is written and every link stays.
TEST(ReplacingFileTest, ThroughLinksTheFileAtTheEndIsWritten) {
  TempTree tree{{"covers/"}};
  WriteFile(tree.Path("covers/live.txt"), "old");
  tree.Link("covers/live.txt", "live");
  tree.Link("covers/missing.txt", "dangling");
  tree.Link(tree.Path("dangling"), "chain");
  tree.Link("../covers/via-parent.txt", "covers/up");
  struct Row {
    std::string link;
    std::string target;
  };
  const Row rows[] = {
      {"live", "covers/live.txt"},
      {"dangling", "covers/missing.txt"},
      {"chain", "covers/missing.txt"},
      {"covers/up", "covers/via-parent.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    ASSERT_EQ(Replace(tree.Path(row.link), "through " + row.link), 0);
    EXPECT_TRUE(fs::is_symlink(tree.Path(row.link)));
    EXPECT_EQ(ReadFile(tree.Path(row.target)), "through " + row.link);
  }
  EXPECT_EQ(Names(tree.Path("covers")),
            (std::vector<std::string>{"live.txt", "missing.txt", "up", "via-parent.txt"}));

  tree.Link("loop-b", "loop-a");
  tree.Link("loop-a", "loop-b");
  EXPECT_EQ(Replace(tree.Path("loop-a"), "x"), ELOOP);
}

TEST(ReplacingFileTest, AnAbandonedOrFailedFileLeavesTheOldOneAndNoTemporary) {
  TempTree tree{{"folder/"}};
  const std::string path = tree.Path("listing.txt");
  WriteFile(path, "old listing");
  {
    ReplacingFile file;
    ASSERT_EQ(file.Open(path), 0);
    ASSERT_EQ(write(file.Descriptor(), "partial", 7), 7);
    EXPECT_EQ(Names(tree.Path()).size(), 3u);  // the temporary file beside it
  }
  EXPECT_EQ(ReadFile(path), "old listing");

  EXPECT_EQ(Replace(tree.Path("folder"), "x"), EISDIR);
  EXPECT_EQ(Replace(tree.Path("listing.txt/under"), "x"), ENOTDIR);
  EXPECT_EQ(Replace(tree.Path("none/new.txt"), "x"), ENOENT);
  EXPECT_EQ(Names(tree.Path()), (std::vector<std::string>{"folder", "listing.txt"}));
  EXPECT_EQ(ReadFile(path), "old listing");
}

// A pipe is written as it is; one nobody reads is refused at once instead of
// making the writer wait for a reader that may never come.
TEST(ReplacingFileTest, APipeIsWrittenDirectlyAndOneWithoutReaderIsRefusedAtOnce) {
  TempTree tree;
  tree.Fifo("pipe");
  auto opened = std::make_shared<std::promise<int>>();
  std::future<int> result = opened->get_future();
  // Detached: were it to wait, the test fails here instead of hanging.
  std::thread([opened, path = tree.Path("pipe")] {
    ReplacingFile file;
    opened->set_value(file.Open(path));
  }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(result.get(), ENXIO);

  const int reader = open(tree.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ReplacingFile file;
  ASSERT_EQ(file.Open(tree.Path("pipe")), 0);
  EXPECT_TRUE(file.Direct());
  EXPECT_EQ(fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);  // writes wait for the reader
  ASSERT_EQ(write(file.Descriptor(), "bytes", 5), 5);
  EXPECT_EQ(file.Commit(), 0);
  char buffer[16];
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 5);
  close(reader);
  EXPECT_EQ(Names(tree.Path()), std::vector<std::string>{"pipe"});
}

// Renaming needs only the folder's permission; a file its user may not
// write is still refused, and stays as it was.
TEST(ReplacingFileTest, AFileTheUserMayNotWriteIsRefused) {
  TempTree tree;
  ASSERT_EQ(chmod(tree.Path().c_str(), 0777), 0);
  const std::string path = tree.Path("read-only.txt");
  WriteFile(path, "kept");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chown(path.c_str(), kNobody, kNogroup), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(Replace(path, "lost"));
  }
  int status = 0;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 500) kill(child, SIGKILL);  // five seconds: the watchdog
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EACCES);
  EXPECT_EQ(ReadFile(path), "kept");
  EXPECT_EQ(Names(tree.Path()), std::vector<std::string>{"read-only.txt"});
}

}  // namespace
}  // namespace tamberlo
