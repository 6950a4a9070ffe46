// Catalogues fed hostile discs or forged by hand: names with any byte,
// parents that loop or run 100,000 deep, extreme numbers. Every search
// still answers for every sound disc; what is damaged is said in one line,
// and nothing crashes, overflows or writes the file.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalog/disc_writer.h"
#include "catalog/entry_query.h"
#include "catalog/name_key.h"
#include "catalog/schema.h"
#include "tests/catalog/catalog_fixture.h"

namespace tamberlo {
namespace {

// Builds small SQLite catalogues, fills them with awkward names or edits their tables behind the
// store's back, and checks what searches and listings then return. Discs go in through StoreDisc
// or a DiscWriter and edits through raw SQL; answers come back from FindEntries in this process or
// as the status, output and error text of RunCatalog. The SQL names rows by number, so it rests on
// the order in which discs and entries were stored. Where a file is edited or reopened by path,
// the store that wrote it is closed first, by an inner scope or a helper's return.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves this helper alone, not the calling test, and it compiles only because
  // the helper returns void.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The error text belongs to the connection, so it is read before the close below.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << sql;
  sqlite3_close(db);
}

/// "DISC path" of every match, a line each, or the failure's line.
std::string Found(CatalogStore& store, NamePattern::Form form, const std::string& pattern,
                  bool whole_path = false) {
  EntryQuery query;
  query.form = form;
  query.pattern = pattern;
  query.whole_path = whole_path;
  std::string found;
  const CatalogResult<std::int64_t> handed = FindEntries(store, query, [&found](const FoundEntry& entry) {
    found += entry.disc->name + " " + entry.path + "\n";
    return true;
  });
  // Matches handed over before a failure stay in front of its line, so a comparison sees both. The
  // "failed" prefix is what the glob and regex checks below look for.
  return handed ? found : found + "failed: " + handed.why().detail + "\n";
}

using Form = NamePattern::Form;

TEST(HostileNamesTest, EverySearchAnswersForEveryDisc) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  // The length is given because a plain C string would end at the zero and leave "so"; the nine
  // bytes are s, o, zero, n, g and ".mp3".
  const std::string so_ng("so\0ng.mp3", 9);
  const std::string zeros(300, '\0');
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
    StoreDisc(*store, "FIRST", {{"music/", -1, 0}, {"music/song.mp3", 1, 0}, {"notes.txt", 1, 0}});
    StoreDisc(*store, "HOSTILE",
              {{so_ng, 1, 0}, {std::string(1, '\0'), 1, 0}, {zeros, 1, 0}, {"tab\there\x1b[31m.txt", 1, 0},
               {"\r\n\x7f", 1, 0}});
    StoreDisc(*store, "LAST", {{"song.mp3", 1, 0}, {"notes.txt", 1, 0}});
  }
  // The writing store went out of scope above; this one reads the finished file.
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog, CatalogStore::Access::kRead);
  // Lines come disc by disc and in path order: LAST was handed song.mp3 first, yet notes.txt is
  // expected first.
  EXPECT_EQ(Found(*store, Form::kSubstring, "s"),
            "FIRST /music/\nFIRST /music/song.mp3\nFIRST /notes.txt\nHOSTILE /" + so_ng +
                "\nLAST /notes.txt\nLAST /song.mp3\n");
  EXPECT_EQ(Found(*store, Form::kSubstring, "ng"), "FIRST /music/song.mp3\nHOSTILE /" + so_ng + "\nLAST /song.mp3\n");
  // The zero byte counts as a character of its own, so "so", zero, "ng" holds "ng" but not "song".
  // Dropping zeros would add a HOSTILE line here; stopping at them would lose the one above.
  EXPECT_EQ(Found(*store, Form::kSubstring, "song"), "FIRST /music/song.mp3\nLAST /song.mp3\n");
  EXPECT_EQ(Found(*store, Form::kSubstring, "\x1b["), "HOSTILE /tab\there\x1b[31m.txt\n");
  // Globs and expressions: every sound disc answers, whatever the hostile
  // names do to the matcher.
  const std::pair<Form, std::string> kinds[] = {
      {Form::kGlob, "*.mp3"}, {Form::kGlob, "s?ng*"}, {Form::kRegex, "ng\\.mp3$"}, {Form::kRegex, "."},
      {Form::kRegex, "^(s|x)"}};
  for (const auto& [form, pattern] : kinds) {
    // The checks name the discs on either side of HOSTILE and leave its own matches open. "^(s|x)"
    // must find /music/song.mp3, so the expression is anchored at the entry's own name, not at its
    // path.
    const std::string found = Found(*store, form, pattern);
    EXPECT_NE(found.find("FIRST /music/song.mp3\n"), std::string::npos) << pattern << found;
    EXPECT_NE(found.find("LAST /song.mp3\n"), std::string::npos) << pattern << found;
    EXPECT_EQ(found.find("failed"), std::string::npos) << pattern << found;
  }
  // The program too: every kind of search ends well, and the disc's
  // listing is served.
  const std::vector<std::string> searches[] = {{"s"}, {"ng"}, {"song"}, {"--glob", "*.mp3"},
                                                {"--regex", "ng\\.mp3$"}, {"--path", "o"}};
  for (const std::vector<std::string>& search : searches) {
    std::vector<std::string> args{"find"};
    args.insert(args.end(), search.begin(), search.end());
    const Outcome outcome = RunCatalog(tree, catalog, args);
    EXPECT_EQ(outcome.status, 0) << ::testing::PrintToString(search) << outcome.err;
    // LAST is stored after HOSTILE, so its line shows that the search got past the hostile names.
    // The program parts its fields with a tab, where Found writes a space.
    EXPECT_NE(outcome.out.find("LAST\t/song.mp3"), std::string::npos) << ::testing::PrintToString(search);
  }
  EXPECT_EQ(RunCatalog(tree, catalog, {"show", "2"}).status, 0);
}

/// The catalogue every forged case starts from: a sound disc, then the one
/// the case forges (entries 4..6: a/, a/b/, a/b/leaf.txt).
void MakeTwoDiscs(const std::string& catalog) {
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  // Each entry is a path, a size (-1 for a folder) and a time in seconds. Both discs hold names
  // with "leaf", so the searches meet the sound disc as well as the forged one.
  StoreDisc(*store, "GOOD", {{"x/", -1, 0}, {"x/leaf.txt", 1, 0}, {"leaf2.txt", 2, 0}});
  StoreDisc(*store, "FORGED", {{"a/", -1, 0}, {"a/b/", -1, 0}, {"a/b/leaf.txt", 5, 1'000'000'000'000}});
}

// One way to damage the catalogue and the commands then run on it. The sql may hold several
// statements. The loop below looks for says in standard error when a run's status is 2, and wants
// standard error empty for other statuses.
struct ForgedCase {
  const char* what;
  std::string sql;
  /// The commands, each with the status it must end with.
  std::vector<std::pair<std::vector<std::string>, int>> runs;
  /// What standard error says when the status is 2; what standard output
  /// holds otherwise (or, with a status 2, holds as well).
  const char* says;
};

TEST(ForgedCatalogTest, EachIsAnsweredOrNamedDamagedInOneLine) {
  const std::string kMax = "9223372036854775807";
  // Written as a subtraction because the positive number 9223372036854775808 does not fit in 64
  // signed bits.
  const std::string kMin = "(-9223372036854775807 - 1)";
  // In the first case entry 4 gets parent 5 while 5 still has parent 4, so climbing from leaf.txt
  // goes 6, 5, 4, 5 and on without reaching the top. The names value is a run of length bytes,
  // each followed by that many bytes: x'0161016201630164' holds four one-byte names where the disc
  // has three entries. With names that do not parse, "le" and the glob must fail while "leaf"
  // still answers, so the longer plain search does not depend on that value.
  const ForgedCase cases[] = {
      {"parents in a loop", "UPDATE entries SET parent = 5 WHERE id = 4",
       {{{"find", "leaf"}, 2}, {{"find", "le"}, 2}, {{"find", "--path", "leaf"}, 2}, {{"show", "2"}, 2}},
       "damaged"},
      {"a folder inside itself", "UPDATE entries SET parent = 5 WHERE id = 5",
       {{{"find", "leaf"}, 2}, {{"find", "--glob", "leaf*"}, 2}, {{"show", "2"}, 2}}, "damaged"},
      {"a parent on another disc", "UPDATE entries SET parent = 1 WHERE id = 5",
       {{{"find", "leaf"}, 2}, {{"find", "--regex", "^leaf"}, 2}}, "damaged"},
      {"a parent that is a file", "UPDATE entries SET parent = 3 WHERE id = 6",
       {{{"find", "leaf"}, 2}, {{"show", "2"}, 2}}, "damaged"},
      {"names that do not parse", "UPDATE disc_names SET names = x'FF' WHERE disc = 2",
       {{{"find", "le"}, 2}, {{"find", "--glob", "leaf*"}, 2}, {{"find", "leaf"}, 0}}, "disc 2"},
      {"names missing", "DELETE FROM disc_names WHERE disc = 2", {{{"find", "le"}, 2}}, "disc 2"},
      {"names of another count", "UPDATE disc_names SET names = x'0161016201630164' WHERE disc = 2",
       {{{"find", "af"}, 2}}, "disc 2"},
      {"extreme sizes and times",
       "UPDATE entries SET size = " + kMax + " WHERE kind = 0; UPDATE entries SET mtime = " + kMin +
           " WHERE id = 5; UPDATE entries SET mtime = " + kMax + " WHERE id = 4; UPDATE discs SET bytes = " +
           kMax + ", added = " + kMin + ", folders = " + kMax,
       {{{"discs"}, 0}, {{"find", "--long", "le"}, 0}, {{"find", "--long", "--min-size", "1", "leaf"}, 0},
        {{"show", "2"}, 0}, {{"show", "--format", "json", "2"}, 0}, {{"show", "--format", "csv", "2"}, 0},
        {{"show", "--format", "html", "2"}, 0}, {{"show", "--format", "json", "1"}, 0}},
       ""},
      {"an id range of every id",
       "UPDATE discs SET first_entry = " + kMin + ", last_entry = " + kMax + " WHERE id = 2",
       {{{"find", "le"}, 2}, {{"find", "leaf"}, 0}, {{"discs"}, 0}}, ""},
      {"an id range upside down", "UPDATE discs SET first_entry = " + kMax + ", last_entry = " + kMin,
       {{{"find", "le"}, 1}, {{"find", "leaf"}, 1}, {{"show", "2"}, 0}, {{"discs"}, 0}}, ""},
  };
  for (const ForgedCase& c : cases) {
    // Each case gets a fresh catalogue, so one forgery cannot add to another.
    TempTree tree;
    const std::string catalog = tree.Path("catalog.sqlite");
    MakeTwoDiscs(catalog);
    Sql(catalog, c.sql);
    // Taken after the forging, so the comparison at the end covers the commands alone.
    const std::string before = ReadFile(catalog);
    for (const auto& [args, status] : c.runs) {
      const Outcome outcome = RunCatalog(tree, catalog, args);
      const std::string at = std::string(c.what) + " " + ::testing::PrintToString(args);
      // Status 1 is a search that ended well without a match, as when both discs have their id
      // ranges upside down; it must leave standard error empty like status 0.
      EXPECT_EQ(outcome.status, status) << at << outcome.err;
      if (status == 2) {
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << at << outcome.err;
        // The first line end must also be the last byte, so a message of two lines fails.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << at << outcome.err;
      } else {
        EXPECT_EQ(outcome.err, "") << at;
      }
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole database files.
    EXPECT_TRUE(ReadFile(catalog) == before) << c.what;
  }
}

// Damaged names harm their own disc alone: the sound one still answers, and
// the damaged one is searched row by row.
TEST(ForgedCatalogTest, DamagedNamesLeaveTheOtherDiscsSearched) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  MakeTwoDiscs(catalog);
  // The single byte 0A announces a name of ten bytes, and none follow.
  Sql(catalog, "UPDATE disc_names SET names = x'0A' WHERE disc = 2");
  // A two-letter pattern is needed here: the table above shows "leaf" answered even when this
  // value is damaged.
  const Outcome outcome = RunCatalog(tree, catalog, {"find", "le"});
  EXPECT_EQ(outcome.out, "GOOD\t/leaf2.txt\nGOOD\t/x/leaf.txt\nFORGED\t/a/b/leaf.txt\n");
  EXPECT_EQ(outcome.err,
            "tamberlo-catalog: the catalogue is damaged: the search names of disc 2 (its entries were "
            "searched one by one)\n");
}

// Sparse files can claim more bytes than any disc holds: the disc's total
// and the listing's stop at the largest number instead of wrapping.
TEST(ForgedCatalogTest, SizesPastTheLargestNumberStopThere) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
    // Each size fits in 64 bits but the sum does not: the first file alone reaches the largest
    // number, and the second would add 4611686018427387904 more.
    StoreDisc(*store, "SPARSE", {{"a.img", INT64_MAX, 0}, {"b.img", INT64_MAX / 2 + 1, 0}, {"c.img", 1, 0}});
  }
  EXPECT_EQ(RunCatalog(tree, catalog, {"discs"}).out,
            "1\tSPARSE\t2026-01-02T00:00:00Z\t0\t3\t9223372036854775807\n");
  const Outcome json = RunCatalog(tree, catalog, {"show", "--format", "json", "1"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"bytes\":9223372036854775807"), std::string::npos) << json.out;
}

// Times far from now: every output writes the same year.
TEST(ForgedCatalogTest, AFarTimeIsTheSameYearInEveryOutput) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  MakeTwoDiscs(catalog);
  // The forged file's time is 1,000,000,000,000 seconds after 1970, which falls in a year of five
  // digits.
  EXPECT_EQ(RunCatalog(tree, catalog, {"find", "--long", "--disc", "2", "leaf"}).out,
            "5\t33658-09-27T01:46:40Z\tFORGED\t/a/b/leaf.txt\n");
  // leaf.txt lies on the third level, below a/ and a/b/, hence -L 3. Just the date is looked for,
  // since the formats may write the rest differently.
  for (const char* format : {"json", "csv", "html"})
    EXPECT_NE(RunCatalog(tree, catalog, {"show", "-L", "3", "--format", format, "2"}).out.find("33658-09-27"), std::string::npos)
        << format;
}

// A chain of folders 100,000 deep, legal but for its depth: found without
// recursion, and a loop's bound is the chain itself.
TEST(ForgedCatalogTest, AChainOfHundredThousandFoldersIsSearched) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  constexpr int kDepth = 100'000;
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
    const std::unique_ptr<DiscWriter> writer = Must(DiscWriter::Begin(*store));
    std::int64_t parent = kDiscTop;
    // Add hands back the new entry's id, which becomes the parent of the next, so a folder must be
    // added before what it holds. In this fresh catalogue the folders get ids 1 to 100,000.
    for (int level = 0; level < kDepth; ++level) parent = Must(writer->Add(parent, "d", true, -1, 0));
    Must(writer->Add(parent, "leaf.txt", false, 1, 0));
    DiscRecord disc;
    disc.name = disc.root_name = "DEEP";
    disc.file_system = "folder";
    // Commit comes after the last Add; the scope's end then releases the writer before the store
    // it writes to.
    Must(writer->Commit(disc));
  }
  std::string path;
  // The expected path is 200,009 bytes long: two for each folder and nine for "/leaf.txt".
  for (int level = 0; level < kDepth; ++level) path += "/d";
  path += "/leaf.txt";
  const std::vector<std::string> searches[] = {
      {"leaf"}, {"le"}, {"--glob", "leaf*"}, {"--regex", "^leaf"}};
  for (const std::vector<std::string>& search : searches) {
    std::vector<std::string> args{"find"};
    args.insert(args.end(), search.begin(), search.end());
    const Outcome outcome = RunCatalog(tree, catalog, args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out == "DEEP\t" + path + "\n") << ::testing::PrintToString(search);
  }
  // The deepest folder made the top's child: a loop 100,000 long.
  Sql(catalog, "UPDATE entries SET parent = " + std::to_string(kDepth) + " WHERE id = 1");
  // Folder 1 now hangs below folder 100,000, so the climb from leaf.txt passes every folder,
  // returns to 100,000 and finds no top. The climb has to notice this by itself, and the error
  // names the disc.
  const Outcome looped = RunCatalog(tree, catalog, {"find", "leaf"});
  EXPECT_EQ(looped.status, 2);
  EXPECT_EQ(looped.err, "tamberlo-catalog: the catalogue is damaged: disc 1: its folders form a loop\n");
}

/// The file as the second version kept it: names ended by a zero byte, no
/// fold recorded.
void MakeVersion2(const std::string& catalog) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(catalog.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* discs = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, first_entry, last_entry FROM discs", -1, &discs, nullptr);
  // Values are collected first and written once the reading statement is finalized, so the tables
  // do not change under an open query.
  std::vector<std::pair<std::int64_t, std::string>> values;
  while (sqlite3_step(discs) == SQLITE_ROW) {
    sqlite3_stmt* names = nullptr;
    // The order by id matters: a name in the joined value belongs to an entry by its position
    // alone.
    sqlite3_prepare_v2(db, "SELECT name FROM entries WHERE id BETWEEN ? AND ? ORDER BY id", -1, &names, nullptr);
    sqlite3_bind_int64(names, 1, sqlite3_column_int64(discs, 1));
    sqlite3_bind_int64(names, 2, sqlite3_column_int64(discs, 2));
    std::string value;
    while (sqlite3_step(names) == SQLITE_ROW) {
      // The byte count comes from SQLite, not from a search for a terminator, since names here may
      // hold zeros.
      value += FoldName(std::string_view(static_cast<const char*>(sqlite3_column_blob(names, 0)),
                                         static_cast<std::size_t>(sqlite3_column_bytes(names, 0))));
      // In this form a zero inside a name looks the same as the one that ends it.
      value.push_back('\0');
    }
    sqlite3_finalize(names);
    values.emplace_back(sqlite3_column_int64(discs, 0), value);
  }
  sqlite3_finalize(discs);
  for (const auto& [disc, value] : values) {
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE disc_names SET names = ? WHERE disc = ?", -1, &update, nullptr);
    // SQLITE_TRANSIENT has SQLite take its own copy of the bytes, so the binding does not depend
    // on the string staying alive.
    sqlite3_bind_blob(update, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 2, disc);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
  }
  // With both tables gone and the number set back, the next OpenCatalog for writing has to bring
  // the file up to date.
  EXPECT_EQ(sqlite3_exec(db, "DROP TABLE catalog_meta; DROP TABLE folder_spans; PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Gives the first column of the first row as text, an empty string when there is no row or the
// value is NULL, and "error: " with SQLite's message on failure. Later rows are not read.
std::string SqlAnswer(CatalogStore& store, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::string answer;
  if (sqlite3_prepare_v2(store.Db(), sql, -1, &statement, nullptr) != SQLITE_OK)
    return std::string("error: ") + sqlite3_errmsg(store.Db());
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
    answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    answer = std::string("error: ") + sqlite3_errmsg(store.Db());
  // The text pointer dies with the statement, so the answer was copied before this.
  sqlite3_finalize(statement);
  return answer;
}

TEST(CatalogMigrationTest, TheSecondVersionIsWrittenAnewAndAnswersTheSame) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  const std::string so_ng("so\0ng.mp3", 9);
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
    StoreDisc(*store, "FIRST", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
    StoreDisc(*store, "HOSTILE", {{so_ng, 1, 0}, {"song.mp3", 1, 0}});
  }
  MakeVersion2(catalog);
  // Opening the file for writing is what runs the migration; nothing else is called.
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  EXPECT_EQ(store->SchemaVersion(), kCatalogSchemaVersion);
  EXPECT_EQ(SqlAnswer(*store, "PRAGMA user_version"), std::to_string(kCatalogSchemaVersion));
  EXPECT_EQ(SqlAnswer(*store, "SELECT value FROM catalog_meta WHERE key = 'fold'"), "1");
  // Length bytes again: 0C is 12, the six two-byte letters of АЛЬБОМ, and 0E is 14, the ten bytes
  // of ПЕСНЯ and four of ".MP3". The keys are in capitals, which is why patterns in either letter
  // case match below.
  EXPECT_EQ(SqlAnswer(*store, "SELECT hex(names) FROM disc_names WHERE disc = 1"),
            "0CD090D09BD0ACD091D09ED09C" "0E" "D09FD095D0A1D09DD0AF2E4D5033");
  EXPECT_EQ(Found(*store, Form::kSubstring, "пе"), "FIRST /Альбом/Песня.mp3\n");
  EXPECT_EQ(Found(*store, Form::kSubstring, "ng"), "HOSTILE /" + so_ng + "\nHOSTILE /song.mp3\n");
  EXPECT_EQ(Found(*store, Form::kGlob, "*.MP3"),
            "FIRST /Альбом/Песня.mp3\nHOSTILE /" + so_ng + "\nHOSTILE /song.mp3\n");
}

// A program whose fold differs from the one the keys were made with makes
// them anew: the index and the names then find what the rows hold.
TEST(CatalogMigrationTest, KeysOfAnotherFoldAreMadeAnew) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
  StoreDisc(*store, "DISC", {{"Альбом/", -1, 0}, {"Альбом/Песня.mp3", 7, 0}});
  // Keys as a fold that knew no letters beyond ASCII would have made them.
  ASSERT_EQ(sqlite3_exec(store->Db(),
                         "UPDATE catalog_meta SET value = 0 WHERE key = 'fold';"
                         "INSERT INTO entry_names(entry_names) VALUES('delete-all');"
                         "INSERT INTO entry_names(rowid, name) SELECT id, CAST(name AS TEXT) FROM entries;"
                         "DELETE FROM disc_names",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Until then, the rows answer.
  EXPECT_EQ(Found(*store, Form::kSubstring, "песня"), "DISC /Альбом/Песня.mp3\n");
  // The caller opens and commits the transaction around MigrateSchema; IMMEDIATE takes the write
  // lock at once, not at the first change.
  ASSERT_EQ(sqlite3_exec(store->Db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  MigrateSchema(store->Db(), kCatalogSchemaVersion);
  ASSERT_EQ(sqlite3_exec(store->Db(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(SqlAnswer(*store, "SELECT value FROM catalog_meta WHERE key = 'fold'"), "1");
  // An FTS5 command written as an INSERT: it returns no row, so success is an empty answer and a
  // damaged index comes back as an error text.
  EXPECT_EQ(SqlAnswer(*store, "INSERT INTO entry_names(entry_names) VALUES('integrity-check')"), "");
  // The two three-letter pieces together cover ПЕСНЯ in capitals, which the index refilled above
  // from the stored spelling did not hold. One row matches, the file; its folder does not.
  EXPECT_EQ(SqlAnswer(*store, "SELECT count(*) FROM entry_names WHERE entry_names MATCH '\"ПЕС\" AND \"СНЯ\"'"),
            "1");
  EXPECT_EQ(Found(*store, Form::kSubstring, "песня"), "DISC /Альбом/Песня.mp3\n");
  // Two letters are shorter than the index's pieces, so this search tries the names made anew in
  // disc_names.
  EXPECT_EQ(Found(*store, Form::kSubstring, "ня"), "DISC /Альбом/Песня.mp3\n");
}

}  // namespace
}  // namespace tamberlo
