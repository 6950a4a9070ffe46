// A disc read folder by folder, as the window's tree opens it, holds what
// show lists, in show's order, with each folder's totals; a damaged file is
// told as damaged.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog/disc_listing.h"
#include "catalog/disc_list.h"
#include "catalog/folder_children.h"
#include "engine/walk_sink.h"
#include "tests/catalog/catalog_fixture.h"

namespace tamberlo {
namespace {

/// Every entry the stored disc's walk reports, as "a/b/" and "a/b/c.txt".
class PathRecorder : public WalkSink {
 public:
  std::vector<std::string> paths;
  void FolderBegin(const std::string& name, const EntryInfo&, bool start) override {
    if (!start) paths.push_back(Prefix() + name + "/");
    open_.push_back(start ? "" : name);
  }
  void LastLevelFolder(const std::string& name, const EntryInfo&) override { paths.push_back(Prefix() + name + "/"); }
  void File(const std::string& name, const EntryInfo&) override { paths.push_back(Prefix() + name); }
  void FolderUnreadable(const std::string&, int) override {}
  void FolderEnd(bool) override { open_.pop_back(); }

 private:
  std::string Prefix() const {
    std::string prefix;
    for (std::size_t at = 1; at < open_.size(); ++at) prefix += open_[at] + "/";
    return prefix;
  }
  std::vector<std::string> open_;
};

/// Every entry of the tree opened all the way down, in the tree's order.
void OpenAll(CatalogStore& store, const DiscRecord& disc, const std::vector<std::int64_t>& folder,
             const std::string& prefix, std::vector<std::string>& paths) {
  const FolderChildren read = Must(ReadFolderChildren(store, disc, folder));
  for (const FolderChild& child : read.children) {
    paths.push_back(prefix + child.name + (child.folder ? "/" : ""));
    if (child.folder) OpenAll(store, disc, child.ids, prefix + child.name + "/", paths);
  }
}

DiscRecord Disc(CatalogStore& store, std::int64_t number) { return *Must(FindDisc(store, number)); }

// Stored out of the listing's order, with a folder stored twice under one
// name, a hidden folder and a hidden file: as a generated or older catalogue
// may hold them.
const std::vector<StoredEntry> kEntries = {
    {"zeta.txt", 5, 100},      {"Beta/", -1, 200},         {"Beta/b2.txt", 7, 300},
    {"Beta/deep/", -1, 400},   {"Beta/deep/d.bin", 11, 500}, {"alpha/", -1, 600},
    {"alpha/a.txt", 13, 700},  {".cache/", -1, 800},       {".cache/junk", 1000, 900},
    {".profile", 17, 1000},    {"Beta/", -1, 1100},        {"Beta/again.txt", 19, 1200},
    {"Äpfel.txt", 23, 1300},   {"empty/", -1, 1400},
};

TEST(FolderChildrenTest, TheTreeOpenedAllTheWayIsShowsWalk) {
  TempTree tree;
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  StoreDisc(*store, "First", {{"x.txt", 1, 1}});
  const DiscRecord disc = Disc(*store, StoreDisc(*store, "Mixed", kEntries));
  ScanOptions options;
  options.Levels = 100;
  PathRecorder shown;
  ASSERT_TRUE(WalkStoredDisc(*store, disc, options, std::string(), shown));
  std::vector<std::string> opened;
  OpenAll(*store, disc, {}, "", opened);
  EXPECT_EQ(opened, shown.paths);
  EXPECT_EQ(opened, (std::vector<std::string>{"alpha/", "alpha/a.txt", "Beta/", "Beta/deep/", "Beta/deep/d.bin",
                                              "Beta/again.txt", "Beta/b2.txt", "empty/", ".profile", "zeta.txt",
                                              "Äpfel.txt"}));
}

TEST(FolderChildrenTest, FoldersCarryTheTotalsOfWhatTheListingShowsInThem) {
  TempTree tree;
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  const DiscRecord disc = Disc(*store, StoreDisc(*store, "Mixed", kEntries));
  const FolderChildren top = Must(ReadFolderChildren(*store, disc, {}));
  EXPECT_EQ(top.totals.folders, 4);
  EXPECT_EQ(top.totals.files, 7);
  EXPECT_EQ(top.totals.bytes, 5 + 7 + 11 + 13 + 17 + 19 + 23);
  ASSERT_EQ(top.children.size(), 6u);
  const FolderChild& beta = top.children[1];
  EXPECT_EQ(beta.name, "Beta");
  EXPECT_EQ(beta.ids.size(), 2u);
  EXPECT_EQ(beta.mtime, 200);
  EXPECT_EQ(beta.inside.folders, 1);
  EXPECT_EQ(beta.inside.files, 3);
  EXPECT_EQ(beta.inside.bytes, 7 + 11 + 19);
  EXPECT_EQ(top.children[2].inside.files + top.children[2].inside.folders, 0);  // empty
  const FolderChild& file = top.children[4];
  EXPECT_FALSE(file.folder);
  EXPECT_EQ(file.size, 5);
  EXPECT_EQ(file.mtime, 100);
}

TEST(FolderChildrenTest, TheWayToAnEntryOpensEachFolderOnIt) {
  TempTree tree;
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  const DiscRecord disc = Disc(*store, StoreDisc(*store, "Mixed", kEntries));
  const PathChildren way = Must(ReadPathChildren(*store, disc, "/Beta/deep/d.bin"));
  ASSERT_EQ(way.levels.size(), 3u);
  EXPECT_EQ(way.steps, (std::vector<std::size_t>{1, 0, 0}));
  EXPECT_EQ(way.levels[2].children[0].name, "d.bin");
  // A folder's path ends with "/"; a file of its name would not do.
  EXPECT_EQ(Must(ReadPathChildren(*store, disc, "/Beta/deep/")).steps, (std::vector<std::size_t>{1, 0}));
  // The listing shows nothing of a hidden folder: the way stops above it.
  EXPECT_TRUE(Must(ReadPathChildren(*store, disc, "/.cache/junk")).steps.empty());
  EXPECT_EQ(Must(ReadPathChildren(*store, disc, "/")).levels.size(), 1u);
}

TEST(FolderChildrenTest, AnEntryWhoseFolderIsNotBeforeItIsDamage) {
  TempTree tree;
  const std::string path = tree.Path("catalog.sqlite");
  const std::unique_ptr<CatalogStore> store = OpenCatalog(path);
  const DiscRecord disc = Disc(*store, StoreDisc(*store, "Mixed", kEntries));
  // Two folders each other's parent: a loop no read may follow.
  const std::string beta = std::to_string(disc.first_entry + 1), deep = std::to_string(disc.first_entry + 3);
  ASSERT_EQ(sqlite3_exec(store->Db(),
                         ("UPDATE entries SET parent = " + deep + " WHERE id = " + beta + ";").c_str(), nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const CatalogResult<FolderChildren> top = ReadFolderChildren(*store, disc, {});
  ASSERT_FALSE(top);
  EXPECT_EQ(top.why().kind, CatalogFailure::Kind::kDamaged);
  EXPECT_FALSE(ReadPathChildren(*store, disc, "/Beta/deep/d.bin"));
  // Ids outside the disc are no folder of it.
  EXPECT_EQ(ReadFolderChildren(*store, disc, {disc.last_entry + 5}).why().kind, CatalogFailure::Kind::kDamaged);
}

void Sql(CatalogStore& store, const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(store.Db(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

std::vector<std::string> OpenedAll(CatalogStore& store, const DiscRecord& disc) {
  std::vector<std::string> opened;
  OpenAll(store, disc, {}, "", opened);
  return opened;
}

// Each folder's span is kept when the disc is written, and made by the
// schema's step for a disc written before; a folder without one is read
// whole. The tree is the same every way.
TEST(FolderChildrenTest, SpansKeptMadeLaterOrMissingGiveTheSameTree) {
  TempTree tree;
  const std::string path = tree.Path("catalog.sqlite");
  std::vector<std::string> expected;
  std::int64_t number = 0;
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(path);
    number = StoreDisc(*store, "Mixed", kEntries);
    expected = OpenedAll(*store, Disc(*store, number));
    // The tree takes a folder's totals from its span, not from its rows.
    const std::string alpha = std::to_string(Disc(*store, number).first_entry + 5);
    Sql(*store, "UPDATE folder_spans SET files = 99 WHERE id = " + alpha);
    EXPECT_EQ(Must(ReadFolderChildren(*store, Disc(*store, number), {})).children[0].inside.files, 99);
    Sql(*store, "UPDATE folder_spans SET files = 1 WHERE id = " + alpha);
  }
  const std::pair<const char*, int> cases[] = {
      {"DELETE FROM folder_spans WHERE id = (SELECT first_entry + 1 FROM discs)", 5},
      {"DELETE FROM folder_spans", 0},
      // The step fills the table anew for every folder.
      {"DROP TABLE folder_spans; PRAGMA user_version = 3", 6}};
  for (const auto& [forget, spans] : cases) {
    TempTree copy;
    const std::string other = copy.Path("catalog.sqlite");
    {
      const std::unique_ptr<CatalogStore> store = OpenCatalog(path);
      Sql(*store, "VACUUM INTO '" + other + "'");
    }
    {
      const std::unique_ptr<CatalogStore> store = OpenCatalog(other);
      Sql(*store, forget);
    }
    const std::unique_ptr<CatalogStore> store = OpenCatalog(other);
    const DiscRecord disc = Disc(*store, number);
    EXPECT_EQ(OpenedAll(*store, disc), expected) << forget;
    const FolderChildren top = Must(ReadFolderChildren(*store, disc, {}));
    EXPECT_EQ(top.totals.folders, 4) << forget;
    EXPECT_EQ(top.totals.files, 7) << forget;
    EXPECT_EQ(top.children[1].inside.bytes, 7 + 11 + 19) << forget;
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store->Db(), "SELECT count(*) FROM folder_spans", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), spans) << forget;
    sqlite3_finalize(count);
  }
}

// A span read from the file is never followed out of its folder or back:
// the read says the catalogue is damaged and ends.
TEST(FolderChildrenTest, ASpanThatLeavesItsFolderOrRunsBackIsDamage) {
  const std::int64_t kBeta = 1, kDeep = 3;
  const struct {
    const char* what;
    std::int64_t folder;
    const char* below;
  } cases[] = {
      {"backwards", kBeta, "-1"},
      {"past the disc's end", kBeta, "1000"},
      {"the largest number", kBeta, "9223372036854775807"},
      {"the smallest number", kBeta, "(-9223372036854775807 - 1)"},
      {"short of its contents", kBeta, "0"},
      {"ending inside a child", kBeta, "2"},
      {"past its folder's end", kDeep, "5"},
  };
  for (const auto& c : cases) {
    TempTree tree;
    const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
    const DiscRecord disc = Disc(*store, StoreDisc(*store, "Mixed", kEntries));
    Sql(*store, "UPDATE folder_spans SET below = " + std::string(c.below) +
                    " WHERE id = " + std::to_string(disc.first_entry + c.folder));
    const std::vector<std::int64_t> beta{disc.first_entry + kBeta, disc.first_entry + 10};
    const CatalogResult<FolderChildren> read =
        ReadFolderChildren(*store, disc, c.folder == kBeta ? std::vector<std::int64_t>{} : beta);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.why().kind, CatalogFailure::Kind::kDamaged) << c.what;
    EXPECT_FALSE(ReadPathChildren(*store, disc, "/Beta/deep/d.bin")) << c.what;
  }
}

// Entries given out of walk order leave their disc without spans; the
// discs around it keep theirs.
TEST(FolderChildrenTest, ADiscWrittenOutOfWalkOrderKeepsNoSpans) {
  TempTree tree;
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  StoreDisc(*store, "Before", {{"a/", -1, 0}, {"a/x", 1, 0}});
  StoreDisc(*store, "Scattered", {{"a/", -1, 0}, {"b/", -1, 0}, {"a/x", 1, 0}, {"b/y", 2, 0}});
  StoreDisc(*store, "After", {{"c/", -1, 0}});
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(store->Db(), "SELECT group_concat(id) FROM folder_spans", -1, &count,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(count, 0)), "1,7");
  sqlite3_finalize(count);
  const FolderChildren top = Must(ReadFolderChildren(*store, Disc(*store, 2), {}));
  EXPECT_EQ(top.totals.files, 2);
}

TEST(FolderChildrenTest, AFolderListedAloneIsHeadedByItsName) {
  TempTree tree;
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  const DiscRecord disc = Disc(*store, StoreDisc(*store, "Mixed", kEntries));
  ScanOptions options;
  options.Levels = 5;
  std::vector<std::string> lines;
  ASSERT_TRUE(ListStoredFolder(*store, disc, "/Beta/", options, std::string(),
                               [&lines](const std::string& line) { lines.push_back(line); }));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("BETA"), std::string::npos) << lines.front();
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // Extensions are dropped, as the listing's default is.
  EXPECT_NE(all.find("\nd\n"), std::string::npos) << all;
  EXPECT_NE(all.find("again"), std::string::npos) << all;
  EXPECT_EQ(all.find("zeta"), std::string::npos) << all;
}

}  // namespace
}  // namespace tamberlo
