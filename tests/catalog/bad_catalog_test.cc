// Catalogue files the program must not trust or must not write: each gets one
// line and an exit status, and its bytes stay exactly as they were.
#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/catalog/catalog_fixture.h"
#include "tests/core/disc_images.h"

namespace tamberlo {
namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

/// The names in folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
        names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

// A catalogue of a few pages, whole on disk (no write-ahead log beside it).
void MakeCatalog(const std::string& path) {
  const std::unique_ptr<CatalogStore> store = OpenCatalog(path);
  std::vector<StoredEntry> entries{{"folder/", -1, 0}};
  for (int i = 0; i < 2000; ++i) entries.push_back({"folder/file" + std::to_string(i) + ".txt", i, 0});
  StoreDisc(*store, "DISC", entries);
}

struct BadFile {
  const char* what;
  std::function<void(const std::string& path)> make;
  const char* says;
  /// Damage that only the commands reading the entries run into.
  bool in_entries_only = false;
};

TEST(BadCatalogTest, IsNamedInOneLineAndLeftUntouched) {
  const BadFile cases[] = {
      {"text", [](const std::string& p) { WriteFile(p, std::string(5000, 'x')); }, "not a catalogue"},
      {"another program's database",
       [](const std::string& p) { Sql(p, "CREATE TABLE t(a); INSERT INTO t VALUES(1)"); },
       "not a catalogue of this program"},
      {"newer schema",
       [](const std::string& p) {
         MakeCatalog(p);
         Sql(p, "PRAGMA user_version=99");
       },
       "newer version"},
      {"negative schema",
       [](const std::string& p) {
         MakeCatalog(p);
         Sql(p, "PRAGMA user_version=-1");
       },
       "not a catalogue of this program"},
      {"no schema",
       [](const std::string& p) {
         MakeCatalog(p);
         Sql(p, "PRAGMA user_version=0");
       },
       "not a catalogue of this program"},
      {"another program's database in write-ahead mode",
       [](const std::string& p) { Sql(p, "PRAGMA journal_mode=WAL; CREATE TABLE t(a)"); },
       "not a catalogue of this program"},
      {"damaged schema page",
       [](const std::string& p) {
         MakeCatalog(p);
         std::string bytes = ReadFile(p);
         std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\xA5');
         WriteFile(p, bytes);
       },
       "damaged"},
      {"damaged data pages",
       [](const std::string& p) {
         MakeCatalog(p);
         std::string bytes = ReadFile(p);
         std::fill(bytes.begin() + 4096 * 2, bytes.end(), '\xA5');
         WriteFile(p, bytes);
       },
       "damaged", true},
  };
  for (const BadFile& c : cases) {
    TempTree tree({"disc/a.txt", "cat/"});
    const std::string catalog = tree.Path("cat/catalog.sqlite");
    c.make(catalog);
    const std::string before = ReadFile(catalog);
    const std::set<std::string> beside = Names(tree.Path("cat"));
    // Whatever is wrong with the catalogue, add too says so with 2, as for
    // a bad command line: the disc is not at fault.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"discs"}, {"find", "e"}, {"find", "file"}, {"show", "1"}, {"add", tree.Path("disc")},
             {"rename", "1", "X"}, {"remove", "1"}}) {
      if (c.in_entries_only && (args[0] == "discs" || args[0] == "rename")) continue;
      const Outcome outcome = RunCatalog(tree, catalog, args);
      EXPECT_EQ(outcome.status, 2) << c.what << " " << args[0];
      EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.what << " " << outcome.err;
      EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << c.what << " " << outcome.err;
    }
    EXPECT_TRUE(ReadFile(catalog) == before) << c.what;
    EXPECT_EQ(Names(tree.Path("cat")), beside) << c.what;
  }
}

// No catalogue file, or a name that is no file: one line at once, nothing
// made, and no command waits (a FIFO would hold SQLite's open for good).
TEST(BadCatalogTest, NoFileThereIsOneLineAndNothingIsMade) {
  TempTree tree({"disc/a.txt", "cat/folder.sqlite/"});
  tree.Fifo("cat/fifo.sqlite");
  struct Case {
    std::string catalog;
    const char* says;
    bool add_makes_it = false;
  };
  const Case cases[] = {
      {tree.Path("cat/missing/deeper/catalog.sqlite"), "no catalogue at ", true},
      {tree.Path("cat/fifo.sqlite"), "it is a FIFO"},
      {tree.Path("cat/folder.sqlite"), "it is a folder"},
      {"/dev/null", "it is a device"},
      {"", "an empty name names no catalogue file"},
  };
  for (const Case& c : cases) {
    const std::set<std::string> beside = Names(tree.Path("cat"));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"discs"}, {"find", "e"}, {"show", "1"}, {"add", tree.Path("disc")}, {"rename", "1", "X"},
             {"remove", "1"}}) {
      if (c.add_makes_it && args[0] == "add") continue;
      const Outcome outcome = RunCatalog(tree, "", [&] {
        std::vector<std::string> all{"--catalog", c.catalog};
        all.insert(all.end(), args.begin(), args.end());
        return all;
      }());
      EXPECT_EQ(outcome.status, 2) << c.catalog << " " << args[0];
      EXPECT_EQ(outcome.out, "") << c.catalog << " " << args[0];
      EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.catalog << " " << outcome.err;
      EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << c.catalog << " " << outcome.err;
    }
    EXPECT_EQ(Names(tree.Path("cat")), beside) << c.catalog;
  }
  EXPECT_EQ(RunCatalog(tree, tree.Path("cat/missing/catalog.sqlite"), {"discs"}).err,
            "tamberlo-catalog: no catalogue at " + tree.Path("cat/missing/catalog.sqlite") + "; `add` creates it\n");
  EXPECT_NE(access("/dev/null-journal", F_OK), 0);
  struct stat folder;
  EXPECT_EQ(stat(tree.Path("cat/missing").c_str(), &folder), -1);
}

// Reading leaves nothing behind and brings nothing up: no journal, log or
// shared memory beside the catalogue, an older schema as it was.
TEST(BadCatalogTest, AReadWritesNothing) {
  TempTree tree({"cat/"});
  const std::string catalog = tree.Path("cat/catalog.sqlite");
  const auto rollback_journal = [&] { Sql(catalog, "PRAGMA journal_mode=DELETE"); };
  const auto first_version = [&] {
    Sql(catalog, "DROP TABLE disc_names; DROP TABLE catalog_meta; DROP TABLE folder_spans; PRAGMA user_version=1");
  };
  for (const std::function<void()>& make : {std::function<void()>([] {}), std::function<void()>(rollback_journal),
                                            std::function<void()>(first_version)}) {
    std::remove(catalog.c_str());
    {
      const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
      StoreDisc(*store, "DISC", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
    }
    make();
    EXPECT_EQ(Names(tree.Path("cat")), std::set<std::string>{"catalog.sqlite"});
    const std::string before = ReadFile(catalog);
    EXPECT_EQ(RunCatalog(tree, catalog, {"discs"}).out, "1\tDISC\t2026-01-02T00:00:00Z\t1\t1\t7\n");
    EXPECT_EQ(RunCatalog(tree, catalog, {"find", "песня"}).out, "DISC\t/Альбом/Песня.mp3\n");
    EXPECT_EQ(RunCatalog(tree, catalog, {"show", "1"}).status, 0);
    EXPECT_TRUE(ReadFile(catalog) == before);
    EXPECT_EQ(Names(tree.Path("cat")), std::set<std::string>{"catalog.sqlite"});
    // A write brings it up and leaves the file as alone as it found it.
    EXPECT_EQ(RunCatalog(tree, catalog, {"rename", "1", "X"}).status, 0);
    EXPECT_EQ(Names(tree.Path("cat")), std::set<std::string>{"catalog.sqlite"});
    EXPECT_EQ(RunCatalog(tree, catalog, {"discs"}).out, "1\tX\t2026-01-02T00:00:00Z\t1\t1\t7\n");
  }
}

// Runs tamberlo-catalog where its catalogue's folder cannot be written: a
// read-only mount for root, whom no permission bit stops.
Outcome RunReadOnly(const TempTree& tree, const std::vector<std::string>& args) {
  const std::string catalog = tree.Path("catalog.sqlite");
  std::vector<std::string> all{"--catalog", catalog};
  all.insert(all.end(), args.begin(), args.end());
  // Outside the folder, which cannot be written; one pair per test process,
  // since the tests run side by side.
  const std::string out = "/tmp/catalog-ro-" + std::to_string(getpid()) + ".out";
  const std::string err = "/tmp/catalog-ro-" + std::to_string(getpid()) + ".err";
  if (geteuid() != 0) {
    chmod(catalog.c_str(), 0444);
    chmod(tree.Path().c_str(), 0555);
    Outcome outcome = RunProgram(TAMBERLO_CATALOG_EXE, all, out, err);
    chmod(tree.Path().c_str(), 0755);
    chmod(catalog.c_str(), 0644);
    unlink(out.c_str());
    unlink(err.c_str());
    return outcome;
  }
  std::vector<std::string> mounted{
      "-m", "sh", "-c",
      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"", "sh",
      tree.Path(), TAMBERLO_CATALOG_EXE};
  mounted.insert(mounted.end(), all.begin(), all.end());
  Outcome outcome = RunProgram("unshare", mounted, out, err);
  unlink(out.c_str());
  unlink(err.c_str());
  return outcome;
}

TEST(ReadOnlyCatalogTest, AnswersQueriesAndRefusesAdd) {
  TempTree tree({"disc/a.txt"});
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
    StoreDisc(*store, "DISC", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
  }
  const Outcome mount_check = RunReadOnly(tree, {"discs"});
  if (geteuid() == 0 && mount_check.status != 0 && mount_check.err.find("tamberlo") == std::string::npos)
    GTEST_SKIP() << "no read-only mount here: " << mount_check.err;
  EXPECT_EQ(mount_check.out, "1\tDISC\t2026-01-02T00:00:00Z\t1\t1\t7\n") << mount_check.err;
  EXPECT_EQ(RunReadOnly(tree, {"find", "песня"}).out, "DISC\t/Альбом/Песня.mp3\n");
  EXPECT_EQ(RunReadOnly(tree, {"show", "-L", "2", "1"}).out, "DISC\r\nАЛЬБОМ\r\nПесня\r\n\n\r\r\n\n\r\r\n");
  const std::vector<std::string> refused[] = {{"add", tree.Path("disc")}, {"rename", "1", "X"}, {"remove", "1"}};
  for (const std::vector<std::string>& args : refused) {
    const Outcome outcome = RunReadOnly(tree, args);
    EXPECT_EQ(outcome.status, 2) << args[0];
    EXPECT_NE(outcome.err.find("read-only"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

TEST(ReadOnlyCatalogTest, AnswersFromAnOlderVersionItCannotBringUp) {
  // The first version kept no names per disc; the second ended each with a
  // zero byte and recorded no fold.
  const char* const versions[] = {
      "DROP TABLE disc_names; DROP TABLE catalog_meta; DROP TABLE folder_spans; PRAGMA user_version=1",
      "DROP TABLE catalog_meta; DROP TABLE folder_spans; UPDATE disc_names SET names = "
      "x'D090D09BD0ACD091D09ED09C00D09FD095D0A1D09DD0AF2E4D503300'; PRAGMA user_version=2"};
  for (const char* version : versions) {
    TempTree tree;
    const std::string catalog = tree.Path("catalog.sqlite");
    {
      const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
      StoreDisc(*store, "DISC", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
    }
    Sql(catalog, version);
    const std::string before = ReadFile(catalog);
    const Outcome mount_check = RunReadOnly(tree, {"discs"});
    if (geteuid() == 0 && mount_check.status != 0 && mount_check.err.find("tamberlo") == std::string::npos)
      GTEST_SKIP() << "no read-only mount here: " << mount_check.err;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"find", "песня"}, "DISC\t/Альбом/Песня.mp3\n"},
        {{"find", "мп"}, ""},
        {{"find", "3"}, "DISC\t/Альбом/Песня.mp3\n"},
        {{"find", "--glob", "а*"}, "DISC\t/Альбом/\n"},
        {{"find", "--regex", "\\.MP3$"}, "DISC\t/Альбом/Песня.mp3\n"}};
    for (const auto& [args, out] : cases) {
      const Outcome outcome = RunReadOnly(tree, args);
      EXPECT_EQ(outcome.out, out) << version << args[1] << outcome.err;
      EXPECT_EQ(outcome.status, out.empty() ? 1 : 0) << version << args[1];
    }
    EXPECT_TRUE(ReadFile(catalog) == before) << version;
  }
}

// A catalogue carried off with its log and without its shared memory (the
// writer's machine went down, the files were burned to a disc): read on the
// read-only medium it answers with what the log holds, and nothing is made.
TEST(ReadOnlyCatalogTest, ReadsTheLogLeftBesideIt) {
  for (const bool with_shm : {false, true}) {
    TempTree tree;
    const std::string catalog = tree.Path("catalog.sqlite");
    {
      const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
      StoreDisc(*store, "DISC", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
    }
    // A committed rename left in the log: no checkpoint when the writer ends.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(catalog.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; UPDATE discs SET name='RENAMED'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    if (!with_shm) unlink((catalog + "-shm").c_str());
    const std::set<std::string> beside = Names(tree.Path());
    ASSERT_EQ(beside.count("catalog.sqlite-wal"), 1u);
    const std::string before = ReadFile(catalog) + ReadFile(catalog + "-wal");
    const Outcome discs = RunReadOnly(tree, {"discs"});
    if (geteuid() == 0 && discs.status != 0 && discs.err.find("tamberlo") == std::string::npos)
      GTEST_SKIP() << "no read-only mount here: " << discs.err;
    EXPECT_EQ(discs.out, "1\tRENAMED\t2026-01-02T00:00:00Z\t1\t1\t7\n") << with_shm << discs.err;
    EXPECT_EQ(RunReadOnly(tree, {"find", "песня"}).out, "RENAMED\t/Альбом/Песня.mp3\n") << with_shm;
    const Outcome refused = RunReadOnly(tree, {"rename", "1", "X"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("read-only"), std::string::npos) << refused.err;
    EXPECT_TRUE(ReadFile(catalog) + ReadFile(catalog + "-wal") == before) << with_shm;
    EXPECT_EQ(Names(tree.Path()), beside) << with_shm;
    // Where it can be written, the same files answer the same.
    if (!with_shm) {
      EXPECT_EQ(RunCatalog(tree, catalog, {"discs"}).out, discs.out);
      std::set<std::string> with_outputs = beside;
      with_outputs.insert({"out.txt", "err.txt"});
      EXPECT_EQ(Names(tree.Path()), with_outputs);
    }
  }
}

}  // namespace
}  // namespace tamberlo
