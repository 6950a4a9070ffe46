// The command-line lister as a script sees it: bytes on standard output,
// one line on standard error, exit status.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <fstream>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "listing_export/export_format.h"
#include "listing_export/export_tree.h"
#include "platform/core/version.h"
#include "tests/core/program_outcome.h"
#include "tests/core/temp_tree.h"
#include "tests/sample_disc.h"

extern char** environ;

namespace tamberlo {
namespace {

/// The exit status of a child that must end within allowed; one that does
/// not is killed, and the answer is -3.
int ExitStatusWithin(pid_t pid, std::chrono::milliseconds allowed) {
  const auto deadline = std::chrono::steady_clock::now() + allowed;
  int raw = 0;
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -3;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

/// out_fd for a lister started with its standard output closed.
constexpr int kClosedOutput = -2;

/// Spawns the lister with stdout and stderr going to the given files (or a
/// pipe's write end when out_fd >= 0, nowhere for kClosedOutput), in the
/// folder cwd unless it is empty, and through the command runner (its program
/// and arguments) if one is given.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out_path, int out_fd,
            const std::string& err_path, const std::string& cwd = "",
            const std::vector<std::string>& runner = {}) {
  std::vector<char*> argv;
  for (const std::string& arg : runner) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(const_cast<char*>(TAMBERLO_LIST_EXE));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  else if (out_fd == kClosedOutput)
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

class ListerTest : public ::testing::Test {
 protected:
  ListerTest() {
    for (const char* file : sample_disc::kFiles) tree_.Add(std::string("Disc/") + file);
  }

  Outcome Run(const std::vector<std::string>& args, const std::string& out_path = "",
              int out_fd = -1, const std::string& cwd = "",
              const std::vector<std::string>& runner = {}) {
    const std::string out = out_path.empty() ? scratch_.Path("out") : out_path;
    const pid_t pid = Spawn(args, out, out_fd, scratch_.Path("err"), cwd, runner);
    EXPECT_GT(pid, 0);
    Outcome outcome;
    outcome.status = ExitStatusWithin(pid, std::chrono::seconds(60));
    outcome.out = out_path.empty() ? ReadFile(out) : "";
    outcome.err = ReadFile(scratch_.Path("err"));
    return outcome;
  }

  std::string Disc() const { return tree_.Path("Disc"); }

  TempTree tree_{{"file"}};
  TempTree scratch_;
};

// The listing's whole text: every line followed by CR LF; "|" also stands for
// the separator line (LF CR).
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (line == "|" ? "\n\r" : line) + "\r\n";
  return text;
}

TEST_F(ListerTest, WritesTheListingByteForByte) {
  struct Row {
    std::vector<std::string> options;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {{}, sample_disc::kLevels1},
      {{"-L", "2"}, sample_disc::kLevels2},
      {{"-L", "3"}, sample_disc::kLevels3},
      {{"--levels=2", "-d"}, sample_disc::kFoldersOnly2},
      {{"--files-only", "-L2"}, sample_disc::kFilesOnly2},
      {{"-R"}, sample_disc::kNoRoot1},
      {{"-R", "-L", "2"},
       {"MUSIC", "LIVE", "track01", "track02", "|", "VIDEO", "clip", "|", "autorun", "readme", "|"}},
      {{"-k"}, sample_disc::kKeepExtensions1},
      {{"-Rk"}, {"MUSIC", "VIDEO", "autorun.inf", "readme.txt", "|"}},
      {{"--no-root", "--keep-extensions", "--folders-only"}, {"MUSIC", "VIDEO", "|"}},
      {{"-e", "mp3", "-L", "3"}, sample_disc::kMp3Only3},
      {{"--ext", ".avi", "-emp3", "--levels", "3"},
       {"DISC", "MUSIC", "LIVE", "concert", "|", "track01", "track02", "|", "VIDEO", "clip", "|",
        "|"}},
      {{"--ext=MP3", "-L", "3"}, sample_disc::kMp3Only3},
      {{"-e", "mp", "-e", "p3", "-e", "mp3x", "-L", "3"},
       {"DISC", "MUSIC", "LIVE", "|", "|", "VIDEO", "|", "|"}},
      {{"-L", "0"}, {"DISC"}},
      {{"-L", "+2"}, sample_disc::kLevels2},
      {{"-L", "-0"}, {"DISC"}},
      {{"-L", "-5"}, {"DISC"}},
      {{"-L", "-2147483648"}, {"DISC"}},
      {{"-L", "2147483647", "-d"}, {"DISC", "MUSIC", "LIVE", "|", "|", "VIDEO", "|", "|"}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = row.options;
    args.push_back(Disc());
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, Text(row.lines));
    EXPECT_EQ(outcome.err, "");
  }
}

TEST_F(ListerTest, FolderMayComeFirstOrAfterDoubleDash) {
  EXPECT_EQ(Run({Disc() + "/", "-R"}).out, Text(sample_disc::kNoRoot1));
  EXPECT_EQ(Run({"-R", "--", Disc()}).out, Text(sample_disc::kNoRoot1));
}

TEST_F(ListerTest, HeaderIsTheNameOfTheFolderThePathNames) {
  struct Row {
    std::string folder;
    std::string cwd;
    std::string header;
  };
  const Row rows[] = {
      {".", Disc(), "DISC"},
      {"./", Disc(), "DISC"},
      {"..", Disc() + "/Music", "DISC"},
      {"Disc", tree_.Path(), "DISC"},
      {"Disc//", tree_.Path(), "DISC"},
      {Disc() + "//", "", "DISC"},
      {Disc() + "/Music/..", "", "DISC"},
      {Disc() + "/./Music/.", "", "MUSIC"},
      {"/", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder + " in " + row.cwd);
    const Outcome outcome = Run({"-L", "0", row.folder}, "", -1, row.cwd);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, Text({row.header}));
  }
}

// 20 entries whose names hold CR, LF, CR LF and LF CR are 20 lines.
TEST_F(ListerTest, LineBreaksInNamesKeepOneEntryOnOneLine) {
  TempTree odd;
  const char* breaks[] = {"\r", "\n", "\r\n", "\n\r"};
  std::vector<std::string> lines{"ODD"};
  for (int i = 0; i < 20; ++i) {
    const std::string brk = breaks[i % 4];
    std::string shown;
    for (const char c : brk) shown += c == '\r' || c == '\n' ? "\xEF\xBF\xBD" : std::string(1, c);
    if (i < 10) {
      odd.Add("Odd/d" + std::to_string(i) + brk + "x/");
      lines.insert(lines.begin() + 1 + i, "D" + std::to_string(i) + shown + "X");
    } else {
      odd.Add("Odd/f" + std::to_string(i) + brk + "x.txt");
      lines.push_back("f" + std::to_string(i) + shown + "x");
    }
  }
  lines.push_back("|");
  const Outcome outcome = Run({odd.Path("Odd")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, Text(lines));
}

TEST_F(ListerTest, BadArgumentsExitTwoWithOneLineNamingTheProblem) {
  struct Row {
    std::vector<std::string> args;
    std::string names;  // what the message must name
  };
  const Row rows[] = {
      {{"-x", Disc()}, "'-x'"},
      {{"--bogus", Disc()}, "'--bogus'"},
      {{Disc(), "-L"}, "'-L' needs a value"},
      {{Disc(), "--ext"}, "'--ext' needs a value"},
      {{"-L", "abc", Disc()}, "'abc'"},
      {{"-L", "2147483648", Disc()}, "'2147483648'"},
      {{"-L", "3x", Disc()}, "'3x'"},
      {{"-L", "+-1", Disc()}, "'+-1'"},
      {{"-L", "-+1", Disc()}, "'-+1'"},
      {{"-L", "0x10", Disc()}, "'0x10'"},
      {{"-L", " 1", Disc()}, "' 1'"},
      {{"-L", "+", Disc()}, "'+'"},
      {{"-L", "-2147483649", Disc()}, "'-2147483649'"},
      {{"--levels=", Disc()}, "''"},
      {{"--help=yes", Disc()}, "'--help' takes no value"},
      {{"--version=1", Disc()}, "'--version' takes no value"},
      {{}, "no FOLDER"},
      {{"-L", "2"}, "no FOLDER"},
      {{Disc(), Disc()}, "more than one FOLDER"},
      {{tree_.Path("missing")}, "not an existing folder: '" + tree_.Path("missing") + "'"},
      {{tree_.Path("file")}, "not an existing folder"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    const Outcome outcome = Run(row.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(row.names), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

TEST_F(ListerTest, HelpPrintsUsage) {
  for (const auto& args : {std::vector<std::string>{"--help"},
                           std::vector<std::string>{"-L", "2", "--help", "nowhere"}}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind("Usage: tamberlo-list", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("--keep-extensions"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST_F(ListerTest, VersionPrintsNameAndVersionOnly) {
  for (const auto& args : {std::vector<std::string>{"--version"},
                           std::vector<std::string>{"-d", "--version", "nowhere", "-x"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string("tamberlo-list ") + kVersion + "\n");
    EXPECT_EQ(outcome.err, "");
  }
}

// Root reads every folder, so the lister runs as nobody there; a folder
// with mode 000 then cannot be opened, whoever runs the tests.
TEST_F(ListerTest, UnreadableFolderIsNamedAndMakesTheExitStatusOne) {
  std::vector<std::string> runner;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    runner = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  }
  // A name with an escape sequence and a line break: on standard error
  // neither may act on the terminal or split the message.
  const std::string odd = "\x1b[1mBold\nLine";
  TempTree locked({"Disc/Locked/secret.txt", "Disc/" + odd + "/secret.txt", "Disc/Open/x.txt",
                   "Disc/y.txt"});
  ASSERT_EQ(chmod(locked.Path().c_str(), 0755), 0);
  for (const std::string& folder : {locked.Path("Disc/Locked"), locked.Path("Disc/" + odd)})
    ASSERT_EQ(chmod(folder.c_str(), 0), 0);
  const Outcome outcome = Run({"-L", "2", locked.Path("Disc")}, "", -1, "", runner);
  for (const std::string& folder : {locked.Path("Disc/Locked"), locked.Path("Disc/" + odd)})
    chmod(folder.c_str(), 0755);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, Text({"DISC", "\x1b[1MBOLD\xEF\xBF\xBDLINE", "|", "LOCKED", "|", "OPEN",
                               "x", "|", "y", "|"}));
  EXPECT_EQ(outcome.err,
            "tamberlo-list: cannot read " + locked.Path("Disc/?[1mBold?Line") +
                ": Permission denied\n" + "tamberlo-list: cannot read " +
                locked.Path("Disc/Locked") + ": Permission denied\n");
}

// The level count is the only limit on depth: a folder deeper than PATH_MAX
// is listed like any other.
TEST_F(ListerTest, FolderBeyondPathMaxIsListed) {
  TempTree deep({"Deep/"});
  deep.AddChain("Deep", std::string(250, 'x'), 30);
  const Outcome outcome = Run({"-L", "100000", "-d", deep.Path("Deep")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  std::vector<std::string> lines{"DEEP"};
  lines.insert(lines.end(), 30, std::string(250, 'X'));
  lines.insert(lines.end(), 31, "|");
  EXPECT_EQ(outcome.out, Text(lines));
}

/// Reads a program's output from a pipe and compares it, a piece at a time,
/// with the text it should hold, so that neither is ever held whole: a deep
/// tree's JSON runs to gigabytes.
class StreamMatcher {
 public:
  explicit StreamMatcher(int fd) : fd_(fd) {}

  /// Compares what expected holds with the next bytes of the stream once it
  /// has grown to a piece (or now, with all) and empties it.
  void Take(std::string& expected, bool all = false) {
    if (!all && expected.size() < kPiece) return;
    for (std::size_t at = 0; at < expected.size() && mismatch_ < 0;) {
      char buffer[64 * 1024];
      const ssize_t got = read(fd_, buffer, std::min(sizeof buffer, expected.size() - at));
      if (got <= 0) {
        mismatch_ = position_;
        break;
      }
      const auto n = static_cast<std::size_t>(got);
      const char* differs = std::mismatch(buffer, buffer + n, expected.data() + at).first;
      if (differs != buffer + n) mismatch_ = position_ + (differs - buffer);
      at += n;
      position_ += static_cast<std::int64_t>(n);
    }
    expected.clear();
  }
  /// After the last piece: reads the stream to its end, and says whether it
  /// held what was expected and nothing more.
  bool Matched() {
    char buffer[64 * 1024];
    ssize_t got;
    while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
      if (mismatch_ < 0) mismatch_ = position_;
    }
    return mismatch_ < 0;
  }
  /// Where the stream first differed.
  std::int64_t Mismatch() const { return mismatch_; }

 private:
  static constexpr std::size_t kPiece = 1 << 20;
  int fd_;
  std::int64_t position_ = 0;
  std::int64_t mismatch_ = -1;
};

/// The size and time the walk finds for each folder of a chain made by
/// TempTree::AddChain below top, then for its last file: read down the
/// chain by descriptors, as no path reaches that deep.
std::vector<EntryInfo> ChainInfos(const std::string& top, const std::string& name, int depth,
                                  const std::string& last_file) {
  std::vector<EntryInfo> infos;
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level <= depth && fd >= 0; ++level) {
    struct stat st;
    if (fstatat(fd, (level < depth ? name : last_file).c_str(), &st, 0) != 0) break;
    infos.push_back({st.st_size, st.st_mtim.tv_sec, true});
    const int next = level < depth ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    close(fd);
    fd = next;
  }
  if (fd >= 0) close(fd);
  return infos;
}

// A tree far deeper than a stack holds one call per level (30,000 levels):
// every format lists it whole, byte for byte as its writer makes the
// chain's entries.
TEST_F(ListerTest, AFolderThirtyThousandLevelsDeepIsListedInEveryFormat) {
  constexpr int kDepth = 30'000;
  TempTree deep({"Deep/"});
  deep.AddChain("Deep", "d", kDepth, "end.txt");
  const std::vector<EntryInfo> chain = ChainInfos(deep.Path("Deep"), "d", kDepth, "end.txt");
  ASSERT_EQ(chain.size(), kDepth + 1u);

  const Outcome text = Run({"-L", "100000", deep.Path("Deep")});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "");
  std::vector<std::string> lines{"DEEP"};
  lines.insert(lines.end(), kDepth, "D");
  lines.push_back("end");
  lines.insert(lines.end(), kDepth + 1, "|");
  EXPECT_EQ(text.out, Text(lines));

  for (const char* name : {"json", "csv", "html"}) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = Spawn({"--format", name, "-L", "100000", deep.Path("Deep")}, "", fds[1],
                            scratch_.Path("err"));
    close(fds[1]);
    ASSERT_GT(pid, 0);
    ExportFormat format;
    ASSERT_TRUE(ParseExportFormat(name, format));
    std::string expected;
    const std::unique_ptr<ExportWriter> writer = MakeExportWriter(format, expected, false);
    ExportTree tree(*writer, true);
    StreamMatcher stream(fds[0]);
    tree.FolderBegin("Deep", EntryInfo{}, true);
    for (int level = 0; level < kDepth; ++level) {
      tree.FolderBegin("d", chain[level], false);
      stream.Take(expected);
    }
    tree.File("end.txt", chain[kDepth]);
    for (int level = 0; level <= kDepth; ++level) {
      tree.FolderEnd(true);
      stream.Take(expected);
    }
    tree.Finish();
    if (format == ExportFormat::kJson) {
      EXPECT_TRUE(expected.ends_with("\n  {\"type\":\"report\",\"directories\":30000,\"files\":1,"
                                     "\"bytes\":0,\"errors\":0}\n]\n"));
    }
    stream.Take(expected, true);
    EXPECT_TRUE(stream.Matched()) << name << " differs from byte " << stream.Mismatch();
    close(fds[0]);
    EXPECT_EQ(ExitStatusWithin(pid, std::chrono::seconds(60)), 0) << name;
    EXPECT_EQ(ReadFile(scratch_.Path("err")), "") << name;
  }
}

TEST_F(ListerTest, OutputErrorsExitOne) {
  for (const auto& args : {std::vector<std::string>{Disc()}, std::vector<std::string>{"--help"},
                           std::vector<std::string>{"--version"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome outcome = Run(args, "/dev/full");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
  }
}

// A reader that goes away is an output error, told by the status alone.
TEST_F(ListerTest, AReaderThatGoesAwayEndsItWithStatusOne) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  close(pipe_fds[0]);
  const Outcome outcome = Run({Disc()}, "/dev/null", pipe_fds[1]);
  close(pipe_fds[1]);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "");
}

// With standard output closed, the lister's own descriptors must not take
// its number and receive the listing: the closed output is the error.
TEST_F(ListerTest, AClosedOutputIsAnOutputError) {
  TempTree big;
  for (int i = 0; i < 400; ++i) big.Add("Many/a-rather-long-file-name-" + std::to_string(i));
  for (const std::string& folder : {Disc(), big.Path("Many")}) {
    SCOPED_TRACE(folder);
    const Outcome outcome = Run({folder}, "/dev/null", kClosedOutput);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tamberlo-list: write error: Bad file descriptor\n");
  }
  EXPECT_EQ(Run({"-L", "x", Disc()}, "/dev/null", kClosedOutput).status, 2);
}

class StopSignalTest : public ListerTest {
 protected:
  StopSignalTest() {
    for (int i = 0; i < 400; ++i) big_.Add("Many/a-rather-long-file-name-" + std::to_string(i));
  }

  /// Starts the lister on the big folder, writing into a small pipe whose
  /// read end it returns once the first bytes have come (-1 if they never
  /// do); pid_ is the lister.
  int StartWritingIntoSmallPipe() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    fcntl(pipe_fds[0], F_SETPIPE_SZ, 4096);
    pid_ = Spawn({"-L", "3", big_.Path("Many")}, "", pipe_fds[1], scratch_.Path("err"));
    close(pipe_fds[1]);
    pollfd ready{pipe_fds[0], POLLIN, 0};
    if (pid_ > 0 && poll(&ready, 1, 60 * 1000) == 1) return pipe_fds[0];
    close(pipe_fds[0]);
    return -1;
  }

  TempTree big_;
  pid_t pid_ = -1;
};

// The listing is larger than the pipe, so the lister is still writing when
// the signal comes, whatever the walk's speed.
TEST_F(StopSignalTest, EndsWith128PlusTheSignalAfterWhatTheWalkWrote) {
  const std::string complete = Run({"-L", "3", big_.Path("Many")}).out;
  ASSERT_GT(complete.size(), 2u * 4096);

  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int listing = StartWritingIntoSmallPipe();
    ASSERT_GE(listing, 0);
    kill(pid_, signal);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(listing, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(listing);
    EXPECT_EQ(ExitStatusWithin(pid_, std::chrono::seconds(60)), 128 + signal);
    EXPECT_EQ(complete.compare(0, out.size(), out), 0);
    EXPECT_TRUE(out.ends_with("\r\n"));
  }
}

// Output that nobody reads holds the lister in a write; a stop signal still
// ends it within moments.
TEST_F(StopSignalTest, EndsPromptlyWhileItsOutputIsAFullPipe) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int listing = StartWritingIntoSmallPipe();
    ASSERT_GE(listing, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pipe fills up
    const auto sent = std::chrono::steady_clock::now();
    kill(pid_, signal);
    EXPECT_EQ(ExitStatusWithin(pid_, std::chrono::seconds(5)), 128 + signal);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3));
    close(listing);
  }
}

}  // namespace
}  // namespace tamberlo
