// Adds that meet other adds and stop signals: two processes on one catalogue
// both succeed, and an add stopped half-way leaves the catalogue as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "catalog/disc_writer.h"
#include "tests/catalog/catalog_fixture.h"

extern char** environ;

namespace tamberlo {
namespace {

void AddFiles(TempTree& tree, const std::string& folder, int folders, int files) {
  for (int f = 0; f < folders; ++f)
    for (int i = 0; i < files; ++i)
      tree.Add(folder + "/sub" + std::to_string(f) + "/file" + std::to_string(i) + ".dat");
}

// The file's pages, then the trigram index's own structure: "ok" for both.
std::string IntegrityCheck(const std::string& catalog) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  std::string result;
  if (sqlite3_step(check) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  sqlite3_finalize(check);
  // Checks only, within a transaction left unwritten.
  if (sqlite3_exec(db, "BEGIN; INSERT INTO entry_names(entry_names) VALUES('integrity-check'); ROLLBACK",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    result += std::string(" index: ") + sqlite3_errmsg(db);
  sqlite3_close(db);
  return result;
}

pid_t SpawnCatalog(const std::vector<std::string>& args, const std::string& err_path) {
  std::vector<char*> argv{const_cast<char*>(TAMBERLO_CATALOG_EXE)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0600);
  pid_t pid = -1;
  posix_spawn(&pid, TAMBERLO_CATALOG_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int ExitStatus(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ConcurrentAddTest, TwoAddsWaitForEachOther) {
  TempTree tree;
  AddFiles(tree, "One", 4, 500);
  AddFiles(tree, "Two", 4, 500);
  const std::string catalog = tree.Path("catalog.sqlite");
  const pid_t one = SpawnCatalog({"--catalog", catalog, "add", tree.Path("One")}, "/dev/null");
  const pid_t two = SpawnCatalog({"--catalog", catalog, "add", tree.Path("Two")}, "/dev/null");
  EXPECT_EQ(ExitStatus(one), 0);
  EXPECT_EQ(ExitStatus(two), 0);
  EXPECT_EQ(IntegrityCheck(catalog), "ok");
  const Outcome discs = RunCatalog(tree, catalog, {"discs"});
  EXPECT_NE(discs.out.find("\tONE\t"), std::string::npos) << discs.out;
  EXPECT_NE(discs.out.find("\tTWO\t"), std::string::npos) << discs.out;
  for (const char* disc : {"1", "2"}) {
    const Outcome found = RunCatalog(tree, catalog, {"find", "--disc", disc, "--glob", "file*.dat"});
    EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 2000) << disc;
  }
}

TEST(ConcurrentAddTest, AStoppedAddLeavesTheCatalogueAsItWas) {
  TempTree tree;
  AddFiles(tree, "Big", 20, 1000);
  tree.Add("Small/a.txt");
  const std::string catalog = tree.Path("catalog.sqlite");
  ASSERT_EQ(RunCatalog(tree, catalog, {"add", tree.Path("Small")}).status, 0);
  const std::string discs_before = RunCatalog(tree, catalog, {"discs"}).out;
  for (const int signal : {SIGINT, SIGTERM}) {
    // add shows its progress on a terminal: the first line says the walk,
    // and with it the disc's transaction, is under way.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    const pid_t pid = SpawnCatalog({"--catalog", catalog, "add", tree.Path("Big")}, ptsname(master));
    pollfd ready{master, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 30'000), 1);
    kill(pid, signal);
    EXPECT_EQ(ExitStatus(pid), 128 + signal);
    close(master);
    EXPECT_EQ(IntegrityCheck(catalog), "ok");
    EXPECT_EQ(RunCatalog(tree, catalog, {"discs"}).out, discs_before);
    EXPECT_EQ(RunCatalog(tree, catalog, {"find", "file"}).status, 1);
  }
}

constexpr char kWaiting[] =
    "the catalogue is busy (another program is writing); waiting\u2026 Ctrl+C to stop\n";

/// Waits up to 30 s for the file at path to hold text.
bool Holds(const std::string& path, const std::string& text) {
  for (int waited = 0; waited < 30'000; waited += 20) {
    if (ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Another program writes: a change waits for it and says so, gives up after
// --wait, stops on SIGINT, and goes on once the other lets go; a search
// meanwhile answers at once.
TEST(ConcurrentAddTest, AWaitForAnotherWriterIsToldAndEnds) {
  TempTree tree({"disc/b.txt"});
  const std::string catalog = tree.Path("catalog.sqlite");
  StoreDisc(*OpenCatalog(catalog), "DISC", {{"a.txt", 1, 0}});
  const std::unique_ptr<CatalogStore> other = OpenCatalog(catalog);
  std::unique_ptr<DiscWriter> held = Must(DiscWriter::Begin(*other));

  EXPECT_EQ(RunCatalog(tree, catalog, {"find", "a"}).out, "DISC\t/a.txt\n");
  const Outcome gave_up = RunCatalog(tree, catalog, {"--wait", "2", "rename", "1", "X"});
  EXPECT_EQ(gave_up.status, 2);
  // Built in steps: GCC 12 misjudges the bounds of a long operator+ chain.
  std::string told = "tamberlo-catalog: ";
  told += kWaiting;
  told += "tamberlo-catalog: ";
  told += catalog;
  told += ": the catalogue is busy (another program is writing); gave up after 2 s (--wait)\n";
  EXPECT_EQ(gave_up.err, told);
  EXPECT_EQ(RunCatalog(tree, catalog, {"rename", "--wait=0", "1", "X"}).status, 2);

  const std::string err = tree.Path("wait.err");
  const pid_t stopped = SpawnCatalog({"--catalog", catalog, "rename", "1", "X"}, err);
  ASSERT_TRUE(Holds(err, kWaiting));
  kill(stopped, SIGINT);
  EXPECT_EQ(ExitStatus(stopped), 130);

  const pid_t waiting = SpawnCatalog({"--catalog", catalog, "add", tree.Path("disc")}, err);
  ASSERT_TRUE(Holds(err, kWaiting));
  held.reset();
  EXPECT_EQ(ExitStatus(waiting), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(err), std::string("tamberlo-catalog: ") + kWaiting);
  const Outcome discs = RunCatalog(tree, catalog, {"discs"});
  EXPECT_TRUE(discs.out.starts_with("1\tDISC\t") && discs.out.find("\n2\t") != std::string::npos) << discs.out;
}

}  // namespace
}  // namespace tamberlo
