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
