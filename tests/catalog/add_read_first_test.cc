// add reads the whole disc before it takes the write lock: other programs
// write while it reads, a stop while reading leaves the file as it was, and
// a source with nothing in it is not recorded as a disc.
#include <errno.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "catalog/disc_adder.h"
#include "catalog/disc_list.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/core/scan_runner.h"

namespace tamberlo {
namespace {

std::string Discs(CatalogStore& store) {
  std::string discs;
  Must(ForEachDisc(store, [&discs](const DiscRecord& disc) {
    discs += std::to_string(disc.number) + " " + disc.name + " " + std::to_string(disc.files) + "\n";
  }));
  return discs;
}

TEST(AddReadFirstTest, AnotherWriterIsNotKeptWaitingWhileTheDiscIsRead) {
  TempTree tree({"Disc/a/1.txt", "Disc/b/2.txt", "Disc/c/3.txt"});
  const std::string catalog = tree.Path("catalog.sqlite");
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  StoreDisc(*store, "OLD", {{"old.txt", 1, 0}});
  const std::unique_ptr<CatalogStore> other = OpenCatalog(catalog);
  // Set from the start: a wait for the lock would end at once as busy.
  const std::atomic<bool> no_waiting{true};
  other->SetStopFlag(&no_waiting);
  int renames = 0;
  AddHooks hooks;
  hooks.progress = [&](std::int64_t, const std::string&) {
    const CatalogResult<bool> renamed = RenameDisc(*other, 1, "RENAMED " + std::to_string(++renames));
    EXPECT_TRUE(renamed && *renamed) << (renamed ? "" : renamed.why().detail);
  };
  const AddedDisc added = Must(AddDisc(*store, tree.Path("Disc"), std::nullopt, hooks));
  EXPECT_EQ(renames, 4);
  EXPECT_EQ(added.disc.files, 3);
  EXPECT_EQ(Discs(*store), "1 RENAMED 4 1\n2 DISC 3\n");
}

TEST(AddReadFirstTest, AStopWhileReadingLeavesTheFileAsItWas) {
  TempTree tree({"Disc/a/1.txt", "Disc/b/2.txt"});
  const std::string catalog = tree.Path("catalog.sqlite");
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
    StoreDisc(*store, "OLD", {{"old.txt", 1, 0}});
  }
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  const std::string before = ReadFile(catalog);
  const std::string log_before = ReadFile(catalog + "-wal");
  bool reading = false;
  AddHooks hooks;
  hooks.progress = [&reading](std::int64_t, const std::string&) { reading = true; };
  hooks.stop_requested = [&reading] { return reading; };
  const CatalogResult<AddedDisc> added = AddDisc(*store, tree.Path("Disc"), std::nullopt, hooks);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.why().kind, CatalogFailure::Kind::kCancelled);
  EXPECT_TRUE(ReadFile(catalog) == before);
  EXPECT_TRUE(ReadFile(catalog + "-wal") == log_before);
  EXPECT_EQ(Discs(*store), "1 OLD 1\n");
}

TEST(AddReadFirstTest, AnEmptyOrUnreadableSourceIsNoDisc) {
  TempTree tree({"Empty/", "Disc/a.txt"});
  const std::string catalog = tree.Path("catalog.sqlite");
  const Outcome refused = RunCatalog(tree, catalog, {"add", tree.Path("Empty")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "tamberlo-catalog: nothing to add: " + tree.Path("Empty") +
                             " is empty — is the disc mounted?\n");
  EXPECT_EQ(RunCatalog(tree, catalog, {"discs"}).out, "");
  const Outcome recorded = RunCatalog(tree, catalog, {"add", "--empty", tree.Path("Empty")});
  EXPECT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.out, "1\tEMPTY\t0\t0\t0\n");
  // A start folder that cannot be read (an unmounted drive's, often) is
  // named, and refused the same way.
  ScriptedEnumerator folders;
  folders.FailReadAt(tree.Path("Disc"), EIO);
  AddHooks hooks;
  hooks.folders = &folders;
  std::string named;
  hooks.unreadable = [&named](const std::string& path, int) { named = path; };
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  const CatalogResult<AddedDisc> added = AddDisc(*store, tree.Path("Disc"), std::nullopt, hooks);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.why().detail, "nothing to add: " + tree.Path("Disc") + " is empty — is the disc mounted?");
  EXPECT_EQ(named, tree.Path("Disc"));
  EXPECT_EQ(Discs(*store), "1 EMPTY 0\n");
}

}  // namespace
}  // namespace tamberlo
