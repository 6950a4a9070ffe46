// Catalogue files the program must not trust or must not write: each gets one
// line and an exit status, and its bytes stay exactly as they were.
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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
    TempTree tree({"disc/a.txt"});
    const std::string catalog = tree.Path("catalog.sqlite");
    c.make(catalog);
    const std::string before = ReadFile(catalog);
    const std::pair<std::vector<std::string>, int> runs[] = {
        {{"discs"}, 2}, {{"find", "e"}, 2}, {{"find", "file"}, 2}, {{"show", "1"}, 2},
        {{"add", tree.Path("disc")}, 1}, {{"rename", "1", "X"}, 2}, {{"remove", "1"}, 2}};
    for (const auto& [args, status] : runs) {
      if (c.in_entries_only && (args[0] == "discs" || args[0] == "rename")) continue;
      const Outcome outcome = RunCatalog(tree, catalog, args);
      EXPECT_EQ(outcome.status, status) << c.what << " " << args[0];
      EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.what << " " << outcome.err;
      EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << c.what << " " << outcome.err;
    }
    EXPECT_TRUE(ReadFile(catalog) == before) << c.what;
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
  const std::pair<std::vector<std::string>, int> refused[] = {
      {{"add", tree.Path("disc")}, 1}, {{"rename", "1", "X"}, 2}, {{"remove", "1"}, 2}};
  for (const auto& [args, status] : refused) {
    const Outcome outcome = RunReadOnly(tree, args);
    EXPECT_EQ(outcome.status, status) << args[0];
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

}  // namespace
}  // namespace tamberlo
