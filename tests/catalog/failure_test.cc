// The library's failures come back as values a caller acts on: the kind the
// front ends word, a detail line, and a catalogue that every failed change
// leaves as it was, with no transaction left open.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/disc_adder.h"
#include "catalog/disc_list.h"
#include "catalog/disc_listing.h"
#include "catalog/disc_writer.h"
#include "catalog/entry_query.h"
#include "tests/catalog/catalog_fixture.h"

namespace tamberlo {
namespace {

using Kind = CatalogFailure::Kind;

// Drives catalogue calls that must fail and compares the returned kind and detail text with what a
// table expects. A FailureCase holds a call that runs only when ExpectFailure invokes it, so a
// case can set up its own trouble just before the call and undo it afterwards. The first test
// opens unsuitable paths, the second fails queries and listings, and the third fails changes. The
// third also compares the disc list after each case and then makes a real change through the same
// store. Stop flags and page limits belong to that shared store, so a case that alters one has to
// restore it before returning.
void Sql(sqlite3* db, const char* sql) {
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

/// A call that must fail: its kind, and what its detail line holds.
struct FailureCase {
  const char* what;
  // The table's lambdas capture locals by reference, so the stores, flags and queries they use
  // must be declared before the table and outlive its loop.
  std::function<CatalogStatus()> call;
  Kind kind;
  // Matched as a substring, so a case can leave out the parts of the detail that vary, such as a
  // temporary path.
  const char* says;
};

/// Runs c's call and checks its failure.
void ExpectFailure(const FailureCase& c) {
  const CatalogStatus status = c.call();
  // A fatal assertion leaves only this helper: why() is not read on a success, while the caller's
  // loop goes on to its own checks and the next case.
  ASSERT_FALSE(status) << c.what;
  EXPECT_EQ(status.why().kind, c.kind) << c.what;
  EXPECT_NE(status.why().detail.find(c.says), std::string::npos) << c.what << ": " << status.why().detail;
}

/// "number name" of every disc, a line each.
std::string Discs(CatalogStore& store) {
  std::string discs;
  Must(ForEachDisc(store, [&discs](const DiscRecord& disc) {
    discs += std::to_string(disc.number) + " " + disc.name + "\n";
  }));
  return discs;
}

TEST(CatalogFailureTest, OpeningSaysWhatIsWrongWithTheFile) {
  TempTree tree({"file"});
  // The temporary stream is destroyed at the end of this statement, so the 5000 bytes are on disk
  // before the file is opened as a catalogue.
  std::ofstream(tree.Path("text.sqlite")) << std::string(5000, 'x');
  {
    // The block destroys the store before the cases below open the same file again.
    const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("newer.sqlite"));
    Sql(store->Db(), "PRAGMA user_version=99");
  }
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("negative.sqlite"));
    Sql(store->Db(), "PRAGMA user_version=-1");
  }
  tree.Add("folder.sqlite/");
  struct Case {
    std::string path;
    CatalogStore::Access access;
    Kind kind;
    const char* says;
  };
  // A schema that is too new is refused for reading as well as writing. The path below "file"
  // cannot be made because "file" is a regular file, not a folder.
  const Case cases[] = {
      {tree.Path("text.sqlite"), CatalogStore::Access::kRead, Kind::kNotCatalog, "not a catalogue"},
      {tree.Path("newer.sqlite"), CatalogStore::Access::kWrite, Kind::kNewer, "newer version (schema 99)"},
      {tree.Path("newer.sqlite"), CatalogStore::Access::kRead, Kind::kNewer, "newer version (schema 99)"},
      {tree.Path("file/below/catalog.sqlite"), CatalogStore::Access::kWrite, Kind::kOther,
       "cannot create folder"},
      {tree.Path("negative.sqlite"), CatalogStore::Access::kRead, Kind::kNotCatalog,
       "not a catalogue of this program (unknown schema -1)"},
      {tree.Path("negative.sqlite"), CatalogStore::Access::kWrite, Kind::kNotCatalog,
       "not a catalogue of this program (unknown schema -1)"},
      {tree.Path("folder.sqlite"), CatalogStore::Access::kWrite, Kind::kNotFile, "it is a folder"},
      {tree.Path("none/catalog.sqlite"), CatalogStore::Access::kRead, Kind::kMissing, "; `add` creates it"},
      {tree.Path("none/catalog.sqlite"), CatalogStore::Access::kChange, Kind::kMissing, "; `add` creates it"},
  };
  for (const Case& c : cases) {
    const CatalogResult<std::unique_ptr<CatalogStore>> opened = CatalogStore::Open(c.path, c.access);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.why().kind, c.kind) << c.path;
    // A missing catalogue has its own opening words, as there is no file to complain about; the
    // other kinds start with the path and a colon.
    const std::string named = c.kind == Kind::kMissing ? "no catalogue at " + c.path : c.path + ": ";
    EXPECT_TRUE(opened.why().detail.starts_with(named)) << opened.why().detail;
    EXPECT_NE(opened.why().detail.find(c.says), std::string::npos) << opened.why().detail;
  }
}

TEST(CatalogFailureTest, QueriesAnswerWithTheFailure) {
  TempTree tree;
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  StoreDisc(*store, "DISC", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
  std::atomic<bool> stop{false};
  store->SetStopFlag(&stop);
  // Filled only by find's callback. It must stay empty, since a query that fails may not hand out
  // entries first.
  std::vector<std::string> handed;
  const auto find = [&](EntryQuery query) {
    return StatusOf(FindEntries(*store, query, [&handed](const FoundEntry& entry) {
      handed.push_back(entry.path);
      return true;
    }));
  };
  EntryQuery bad_regex;
  bad_regex.form = NamePattern::Form::kRegex;
  bad_regex.pattern = "(unclosed";
  EntryQuery missing_disc;
  missing_disc.disc = 9;
  // Read while the stop flag is still false. The dereference relies on StoreDisc above having made
  // disc 1.
  const DiscRecord stored = *Must(FindDisc(*store, 1));
  // Stopped once the listing is under way: its first line asks for the stop.
  const auto list = [&] {
    const CatalogStatus listed =
        ListStoredDisc(*store, stored, ScanOptions(), "", [&stop](const std::string&) { stop = true; });
    // The store keeps looking at this flag, so leaving it set would also stop the later calls on
    // the same store.
    stop = false;
    return listed;
  };
  // Stopped before it begins: a cut listing, not an empty disc.
  const auto list_stopped = [&] {
    stop = true;
    const CatalogStatus listed = ListStoredDisc(*store, stored, ScanOptions(), "", [](const std::string&) {});
    stop = false;
    return listed;
  };
  const FailureCase cases[] = {
      {"bad regular expression", [&] { return find(bad_regex); }, Kind::kOther, "bad regular expression: "},
      {"missing disc", [&] { return find(missing_disc); }, Kind::kOther, "no disc 9 in the catalogue"},
      {"listing stopped", list, Kind::kCancelled, "stopped"},
      {"listing stopped before it began", list_stopped, Kind::kCancelled, "stopped"},
  };
  for (const FailureCase& c : cases) {
    ExpectFailure(c);
    EXPECT_TRUE(handed.empty()) << c.what;
  }
  // Not finding a disc to rename or remove is an answer, not a failure.
  EXPECT_FALSE(Must(RenameDisc(*store, 9, "X")));
  // Must unwraps a successful result, so the false tested here is the answer inside it; a failure
  // would be caught by Must instead.
  EXPECT_FALSE(Must(RemoveDisc(*store, 9)));
  EXPECT_EQ(Must(FindDisc(*store, 9)), std::nullopt);
}

TEST(CatalogFailureTest, AFailedChangeLeavesTheCatalogueAsItWas) {
  TempTree tree;
  // Thirty files go into each of ten folders. The number and length of the names make the add need
  // more pages than the catalogue file has.
  for (int i = 0; i < 300; ++i)
    tree.Add("Disc/folder " + std::to_string(i % 10) + "/a file with a longer name " + std::to_string(i) + ".txt");
  const std::string catalog = tree.Path("catalog.sqlite");
  const std::string disc = tree.Path("Disc");
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  StoreDisc(*store, "DISC", {{"a.txt", 1, 0}});
  std::atomic<bool> stop{false};
  store->SetStopFlag(&stop);
  // Opened after the catalogue exists, because read access does not create one.
  const std::unique_ptr<CatalogStore> reader = OpenCatalog(catalog, CatalogStore::Access::kRead);
  AddHooks stopping;
  // This stop comes through the add's own hooks; the store's flag stays false in that case.
  stopping.stop_requested = [] { return true; };
  const FailureCase cases[] = {
      {"rename, read-only", [&] { return StatusOf(RenameDisc(*reader, 1, "X")); }, Kind::kReadOnly, "read-only"},
      {"remove, read-only", [&] { return StatusOf(RemoveDisc(*reader, 1)); }, Kind::kReadOnly, "read-only"},
      {"add, read-only", [&] { return StatusOf(AddDisc(*reader, disc, std::nullopt, {})); }, Kind::kReadOnly,
       "read-only"},
      {"add, stopped", [&] { return StatusOf(AddDisc(*store, disc, std::nullopt, stopping)); }, Kind::kCancelled,
       "stopped"},
      {"add, no such source", [&] { return StatusOf(AddDisc(*store, tree.Path("none"), std::nullopt, {})); },
       Kind::kOther, "not an existing folder"},
      {"rename while another writes",
       [&] {
         // The lock has to be held by a second connection. Both locals go when the lambda returns,
         // the writer before its store, so the rename after this case finds the catalogue free.
         const std::unique_ptr<CatalogStore> other = OpenCatalog(catalog);
         const std::unique_ptr<DiscWriter> held = Must(DiscWriter::Begin(*other));
         // A stop ends the wait for the other writer.
         stop = true;
         // The kind expected is kBusy although the stop flag is set: the stop only cuts the wait
         // short, and the other writer is the reason given.
         const CatalogStatus renamed = StatusOf(RenameDisc(*store, 1, "X"));
         stop = false;
         return renamed;
       },
       Kind::kBusy, "the catalogue is busy"},
      {"add, catalogue full half-way",
       [&] {
         // No page beyond those the file has: the walk's entries run out of room.
         Sql(store->Db(), "PRAGMA max_page_count=1");
         const CatalogStatus added = StatusOf(AddDisc(*store, disc, std::nullopt, {}));
         // The limit belongs to this connection, so it is raised again before the loop's rename
         // and the final add use the same store.
         Sql(store->Db(), "PRAGMA max_page_count=1073741823");
         return added;
       },
       Kind::kOther, "database or disk is full"},
  };
  for (const FailureCase& c : cases) {
    ExpectFailure(c);
    // Read through the writing store, so even the cases that fail on the read-only one are checked
    // against the same list.
    EXPECT_EQ(Discs(*store), "1 DISC\n") << c.what;
    // Nothing of the failed change is left open: the next one goes through.
    EXPECT_TRUE(Must(RenameDisc(*store, 1, "DISC"))) << c.what;
  }
  // Nothing of the failed adds took a number or an entry either.
  const AddedDisc added = Must(AddDisc(*store, disc, std::nullopt, {}));
  // "DISC" is number 1 and its single entry has id 1, so the next disc must get number 2 and start
  // at entry 2. A leftover from a failed add would push either number higher.
  EXPECT_EQ(added.disc.number, 2);
  EXPECT_EQ(added.disc.first_entry, 2);
  EXPECT_EQ(added.disc.files, 300);
  // With no name passed, the folder "Disc" is stored as "DISC", the same name as the first disc;
  // the number tells them apart.
  EXPECT_EQ(Discs(*store), "1 DISC\n2 DISC\n");
  char* check = nullptr;
  // SQLite's row text is valid only during the callback, so it is copied into memory that
  // sqlite3_free releases below. If no row arrives, check stays null and the comparison with "ok"
  // fails.
  sqlite3_exec(store->Db(), "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
    *static_cast<char**>(out) = sqlite3_mprintf("%s", values[0]);
    return 0;
  }, &check, nullptr);
  EXPECT_STREQ(check, "ok");
  sqlite3_free(check);
  // This insert is a command to the full-text table and adds no row: it checks the name index, and
  // an index that disagrees with its content makes the statement fail.
  Sql(store->Db(), "INSERT INTO entry_names(entry_names) VALUES('integrity-check')");
}

}  // namespace
}  // namespace tamberlo
