// find as a script sees it: the lines, their order and the exit status, for
// each form of pattern and filter, on two discs written straight into a
// real catalogue.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/schema.h"
#include "tests/catalog/catalog_fixture.h"

namespace tamberlo {
namespace {

// Runs the catalogue program's commands against a small real catalogue and compares standard
// output, standard error and exit status exactly. SetUp writes two discs into a fresh temporary
// tree for each test, so renames and removals in one test do not reach another. Cases holds the
// find table and ExpectCases runs it against whichever catalogue it is given, which lets one test
// use the same table before and after a schema upgrade. The expected lines depend on the names,
// sizes and times stored in SetUp, so a change there has to be carried through the table and the
// later tests.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog_);
    // Stored first, so it is disc 1 and PHOTOS is disc 2. The 3723 seconds added to one time are 1
    // hour, 2 minutes and 3 seconds, which the --long case prints as 01:02:03Z.
    StoreDisc(*store, "MUSIC",
              {{"Альбом/", -1, Day("2024-03-01")},
               {"Альбом/Песня.mp3", 5'000'000, Day("2024-03-02") + 3723},
               {"Альбом/cover.jpg", 200'000, Day("2023-01-01")},
               {"readme.txt", 100, Day("2020-06-15")},
               {"bad\xff.txt", 10, 0},
               {"two\r\nlines.txt", 1, 0},
               {"Альбом стерео/", -1, 0},
               {"Альбом стерео/a.flac", 1, 0}});
    StoreDisc(*store, "PHOTOS",
              {{"2023/", -1, 0}, {"2023/IMG_0001.JPG", 3 << 20, Day("2023-07-01")}, {"Песни/", -1, 0},
               {"\xC5\xBFong.txt", 50, 0}});
  }

  TempTree tree_;
  // Built from tree_, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::string catalog_ = tree_.Path("catalog.sqlite");
};

struct FindCase {
  std::vector<std::string> args;
  std::string out;
  // 0 when something matched and 1 when nothing did; refused arguments give 2 and are tested
  // separately.
  int status;
};

std::vector<FindCase> Cases() {
  // Printed in place of a control character: the "\r\n" in a name becomes two of these, while the
  // invalid byte \xff comes out unchanged.
  const std::string kFffd = "\xEF\xBF\xBD";
  // Several cases pin a boundary. --max-size 10 keeps the file of exactly 10 bytes, and --newer
  // 2023-01-01 keeps cover.jpg, stamped at that day's first second. --older 2024-03-02 drops a
  // file from 01:02:03 on that day. A glob must cover the whole name, so "cover" finds nothing. A
  // folder's name is matched without its slash, so a regular expression ending in "3$" finds
  // "2023/". Size filters leave folders out, as "." with --min-size shows.
  return {
      {{"песня"}, "MUSIC\t/Альбом/Песня.mp3\n", 0},
      // A folder's path ends with "/", and comes before the folders beside
      // it whose names go on past its own.
      {{"альбом"}, "MUSIC\t/Альбом/\nMUSIC\t/Альбом стерео/\n", 0},
      {{"ПЕСН"}, "MUSIC\t/Альбом/Песня.mp3\nPHOTOS\t/Песни/\n", 0},
      {{"jpg"}, "MUSIC\t/Альбом/cover.jpg\nPHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"Jp"}, "MUSIC\t/Альбом/cover.jpg\nPHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--disc", "2", "jpg"}, "PHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--limit", "1", "jpg"}, "MUSIC\t/Альбом/cover.jpg\n", 0},
      {{"--glob", "*.JPG"}, "MUSIC\t/Альбом/cover.jpg\nPHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--glob", "?mg_*"}, "PHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--glob", "п?сня*"}, "MUSIC\t/Альбом/Песня.mp3\n", 0},
      {{"--glob", "cover"}, "", 1},
      {{"--regex", "^img_[0-9]+\\.jpg$"}, "PHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--regex", "^пес"}, "MUSIC\t/Альбом/Песня.mp3\nPHOTOS\t/Песни/\n", 0},
      {{"--path", "альбом/c"}, "MUSIC\t/Альбом/cover.jpg\n", 0},
      {{"--path", "--glob", "/2023/*"}, "PHOTOS\t/2023/\nPHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--min-size", "1M", "."}, "MUSIC\t/Альбом/Песня.mp3\nPHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--max-size", "10", "t"}, "MUSIC\t/bad\xff.txt\nMUSIC\t/two" + kFffd + kFffd + "lines.txt\n", 0},
      {{"--newer", "2024-03-02", "mp"}, "MUSIC\t/Альбом/Песня.mp3\n", 0},
      {{"--older", "2024-03-02", "mp"}, "", 1},
      {{"--newer", "2023-01-01", "--older", "2023-01-02", "o"}, "MUSIC\t/Альбом/cover.jpg\n", 0},
      {{"\xff"}, "MUSIC\t/bad\xff.txt\n", 0},
      {{"lines"}, "MUSIC\t/two" + kFffd + kFffd + "lines.txt\n", 0},
      {{"--long", "песня"}, "5000000\t2024-03-02T01:02:03Z\tMUSIC\t/Альбом/Песня.mp3\n", 0},
      {{"--long", "2023"}, "-\t1970-01-01T00:00:00Z\tPHOTOS\t/2023/\n", 0},
      {{"zzz"}, "", 1},
      // The runs of letters a regular expression's matches must hold, and
      // a letter whose other case lies outside ASCII.
      {{"--regex", "^(x|2)0.*3$"}, "PHOTOS\t/2023/\n", 0},
      {{"--regex", "g_0+1\\.j"}, "PHOTOS\t/2023/IMG_0001.JPG\n", 0},
      {{"--regex", "coz?v(x)*er\\.j"}, "MUSIC\t/Альбом/cover.jpg\n", 0},
      {{"--regex", "^SONG"}, "PHOTOS\t/\xC5\xBFong.txt\n", 0},
      {{"--regex", "[.]TXT$"},
       "MUSIC\t/bad\xff.txt\nMUSIC\t/readme.txt\nMUSIC\t/two" + kFffd + kFffd +
           "lines.txt\nPHOTOS\t/\xC5\xBFong.txt\n",
       0},
  };
}

void ExpectCases(const TempTree& tree, const std::string& catalog) {
  for (const FindCase& c : Cases()) {
    std::vector<std::string> args{"find"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = RunCatalog(tree, catalog, args);
    EXPECT_EQ(outcome.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome.status, c.status) << ::testing::PrintToString(c.args);
    // Finding nothing is told by the status alone, so even the cases with status 1 must leave
    // standard error empty.
    EXPECT_EQ(outcome.err, "") << ::testing::PrintToString(c.args);
  }
}

TEST_F(FindTest, PrintsTheMatchesInDiscThenPathOrder) { ExpectCases(tree_, catalog_); }

TEST_F(FindTest, AnswersTheSameFromACatalogueOfTheFirstVersion) {
  // The first version had no names kept per disc; reading it leaves it so,
  // and the first write brings it up.
  sqlite3* db = nullptr;
  // A plain SQLite connection takes the schema back without going through the library.
  ASSERT_EQ(sqlite3_open(catalog_.c_str(), &db), SQLITE_OK);
  // Only an expectation, so the connection is still closed below if the statement fails.
  EXPECT_EQ(sqlite3_exec(db, "DROP TABLE disc_names; DROP TABLE catalog_meta; DROP TABLE folder_spans; PRAGMA user_version=1", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ExpectCases(tree_, catalog_);
  // Opened for reading, so the check itself does not count as the first write. Version 1 here
  // shows that the whole run of finds changed nothing.
  EXPECT_EQ(OpenCatalog(catalog_, CatalogStore::Access::kRead)->SchemaVersion(), 1);
  // Renaming the disc to the name it already has is a write that leaves the expected lines valid
  // for the second run.
  EXPECT_EQ(RunCatalog(tree_, catalog_, {"rename", "2", "PHOTOS"}).status, 0);
  EXPECT_EQ(OpenCatalog(catalog_, CatalogStore::Access::kRead)->SchemaVersion(), kCatalogSchemaVersion);
  ExpectCases(tree_, catalog_);
}

// A name's control bytes, which no file system keeps out of a disc, never
// shift a field or reach the terminal; show keeps them as they are.
TEST_F(FindTest, ControlBytesInNamesNeverShiftTheFields) {
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog_);
    StoreDisc(*store, "EVIL\t\x1b[2J", {{"a\tb\x07\x7f\xC2\x9B.txt", 1, 0}});
  }
  const std::string kFffd = "\xEF\xBF\xBD";
  // The disc is number 3, after SetUp's two. Its tab and escape become one replacement each. In
  // the file name the tab gives one, and \x07, \x7f and the two-byte character \xC2\x9B give
  // three, not four.
  EXPECT_EQ(RunCatalog(tree_, catalog_, {"find", "--disc", "3", "a"}).out,
            "EVIL" + kFffd + kFffd + "[2J\t/a" + kFffd + "b" + kFffd + kFffd + kFffd + ".txt\n");
  const std::string discs = RunCatalog(tree_, catalog_, {"discs"}).out;
  // The leading newline ties the match to the start of a line, and the tabs around the name show
  // that the number and date are still in their own fields.
  EXPECT_NE(discs.find("\n3\tEVIL" + kFffd + kFffd + "[2J\t2026-01-02T00:00:00Z\t0\t1\t1\n"), std::string::npos)
      << discs;
  EXPECT_NE(RunCatalog(tree_, catalog_, {"show", "3"}).out.find("a\tb\x07\x7f\xC2\x9B"), std::string::npos);
}

TEST_F(FindTest, RefusesBadValuesWithOneLine) {
  const std::vector<std::string> cases[] = {
      {"find", "--regex", "(unclosed"}, {"find", "--min-size", "-5", "a"},
      {"find", "--max-size", "12X", "a"}, {"find", "--newer", "2024-13-01", "a"},
      {"find", "--older", "yesterday", "a"}, {"find", "--disc", "9", "a"},
      {"find", "--glob", "--regex", "a"}, {"find"}, {"show", "9"}, {"show", "--format", "pdf", "1"}, {"rename", "9", "X"},
      {"remove", "9"}, {"rename", "1", ""}, {"add", "--name", "", "."}, {"show", "one"}, {"discs", "extra"}, {"frobnicate"}, {}};
  // The last case is an empty argument list: running the program with no command is refused like
  // the rest.
  for (const std::vector<std::string>& args : cases) {
    const Outcome outcome = RunCatalog(tree_, catalog_, args);
    EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(outcome.out, "") << ::testing::PrintToString(args);
    // The first newline must also be the last character, which allows exactly one line. Empty
    // output fails the prefix test before size() - 1 is evaluated.
    EXPECT_TRUE(outcome.err.starts_with("tamberlo-catalog: ") && outcome.err.find('\n') == outcome.err.size() - 1)
        << ::testing::PrintToString(args) << outcome.err;
  }
}

// As tamberlo-list: any level of 0 or less lists the header alone.
TEST_F(FindTest, ShowTakesEveryLevelALevelCanBe) {
  const Outcome header = RunCatalog(tree_, catalog_, {"show", "-L", "0", "1"});
  // Fatal, because the loop compares against this output and a failed run would give it nothing
  // meaningful to match.
  ASSERT_EQ(header.status, 0) << header.err;
  // The second value is the smallest 32-bit integer. Both start with a dash and must still be read
  // as the option's value.
  for (const char* levels : {"-1", "-2147483648"}) {
    const Outcome outcome = RunCatalog(tree_, catalog_, {"show", "-L", levels, "1"});
    EXPECT_EQ(outcome.status, 0) << levels << outcome.err;
    EXPECT_EQ(outcome.out, header.out) << levels;
  }
  // One below the 32-bit range. It must be refused, as wrapping round would turn it into a huge
  // positive level and list the whole disc.
  const Outcome beyond = RunCatalog(tree_, catalog_, {"show", "-L", "-2147483649", "1"});
  EXPECT_EQ(beyond.status, 2);
  EXPECT_EQ(beyond.err, "tamberlo-catalog: option '-L' needs a 32-bit integer, not '-2147483649'\n");
}

TEST_F(FindTest, DiscsRenameAndRemoveKeepTheNumbers) {
  EXPECT_EQ(RunCatalog(tree_, catalog_, {"rename", "1", "Музыка 2024"}).status, 0);
  EXPECT_EQ(RunCatalog(tree_, catalog_, {"remove", "2"}).status, 0);
  // Only the renamed disc answers: the JPG on the removed disc must be gone from the search as
  // well as from the disc list.
  EXPECT_EQ(RunCatalog(tree_, catalog_, {"find", "jpg"}).out, "Музыка 2024\t/Альбом/cover.jpg\n");
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog_);
    StoreDisc(*store, "NEW", {{"IMG_0001.JPG", 1, 0}});
  }
  // The removed disc's number is never given again.
  const Outcome discs = RunCatalog(tree_, catalog_, {"discs"});
  // The last three fields are folders, files and bytes. The first disc has 2 folders and 6 files
  // of 5000000 + 200000 + 100 + 10 + 1 + 1 = 5200112 bytes; the folders' size of -1 is not added
  // in.
  EXPECT_EQ(discs.out,
            "1\tМузыка 2024\t2026-01-02T00:00:00Z\t2\t6\t5200112\n"
            "3\tNEW\t2026-01-02T00:00:00Z\t0\t1\t1\n");
  // The removed disc held a file of the same name, so a single line shows that its old entries do
  // not come back under the new disc.
  EXPECT_EQ(RunCatalog(tree_, catalog_, {"find", "img_0001"}).out, "NEW\t/IMG_0001.JPG\n");
}

}  // namespace
}  // namespace tamberlo
