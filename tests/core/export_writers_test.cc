/*
 * Plays scripted folder and file events into an export tree, which drives a JSON, CSV or HTML
 * writer, and compares the text that comes out with literal expectations. The scripts stand in for
 * a disc walk, so no real files are read. Each writer appends to a string owned by the test, and
 * that string is complete only once the tree has been finished. Two further tests check the shared
 * helpers for UTC times and for repairing invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "listing_export/csv_writer.h"
#include "listing_export/export_text.h"
#include "listing_export/export_tree.h"
#include "listing_export/html_writer.h"
#include "listing_export/json_writer.h"

namespace tamberlo {
namespace {

constexpr EntryInfo kFolderInfo{4096, 1797530580, true};  // 2026-12-17T18:03:00Z

// Files are one second younger than folders, so JSON and CSV expectations end in 18:03:01Z for
// files and 18:03:00Z for folders. HTML shows minutes only, where the two look alike.
EntryInfo FileInfo(std::int64_t size) { return {size, 1797530581, true}; }

// Disc/ { Sub/ { "a\"b\\c\x01.txt" 10 }, Locked/ (unreadable), Deep (last level),
//         "bad\xFF<&>.mp3" 5, "=cmd" 0, "new\r\nline" unknown size }
void PlayDisc(WalkSink& walk) {
  // In these scripts the last argument is true only for the outermost folder. Each FolderBegin
  // needs its own FolderEnd unless the script means to stop early.
  walk.FolderBegin("Disc", kFolderInfo, true);
  walk.FolderBegin("Sub", kFolderInfo, false);
  walk.File("a\"b\\c\x01.txt", FileInfo(10));
  walk.FolderEnd(true);
  walk.FolderBegin("Locked", kFolderInfo, false);
  // A folder that can't be read still gets its FolderEnd. The error code surfaces as "Permission
  // denied" in JSON and as a Russian note in HTML, and it adds one to the report's error count.
  walk.FolderUnreadable("/x/Disc/Locked", EACCES);
  walk.FolderEnd(true);
  // This folder has no end event and is written without contents or totals, yet it counts: Sub,
  // Locked and Deep make the 3 directories expected for Disc.
  walk.LastLevelFolder("Deep", kFolderInfo);
  walk.File("bad\xFF<&>.mp3", FileInfo(5));
  walk.File("=cmd", FileInfo(0));
  // A default EntryInfo means unknown size and time. JSON leaves both fields out, CSV leaves both
  // cells empty, and HTML starts the line with the tab before the name.
  walk.File("new\r\nline", EntryInfo{});
  walk.FolderEnd(true);
}

// Disc/ { Empty/, "x" 7 }
void PlayEmptyAndFile(WalkSink& walk) {
  walk.FolderBegin("Disc", kFolderInfo, true);
  walk.FolderBegin("Empty", kFolderInfo, false);
  walk.FolderEnd(true);
  walk.File("x", FileInfo(7));
  walk.FolderEnd(true);
}

// Finish must come after the whole script, because it closes what is still open and writes the
// closing totals. The default script is the large one; tests of smaller cases pass their own.
void Export(ExportWriter& writer, bool include_root,
            const std::function<void(WalkSink&)>& play = PlayDisc) {
  ExportTree tree(writer, include_root);
  play(tree);
  tree.Finish();
}

// Disc's totals include everything below it but not Disc itself: 10 + 5 + 0 = 15 bytes, with the
// unknown size adding nothing. Only the name with the stray FF byte gets name_hex, which keeps its
// exact bytes (626164 is "bad", then ff); control characters are merely escaped, as they are valid
// UTF-8.
TEST(ExportWritersTest, JsonIsTreeLayoutWithTotalsErrorsAndExactBytes) {
  std::string out;
  JsonWriter writer(out);
  Export(writer, true);
  EXPECT_EQ(out,
            "[\n"
            "  {\"type\":\"directory\",\"name\":\"Disc\",\"size\":4096,\"time\":\"2026-12-17T18:03:00Z\",\"contents\":[\n"
            "    {\"type\":\"directory\",\"name\":\"Sub\",\"size\":4096,\"time\":\"2026-12-17T18:03:00Z\",\"contents\":[\n"
            "      {\"type\":\"file\",\"name\":\"a\\\"b\\\\c\\u0001.txt\",\"size\":10,\"time\":\"2026-12-17T18:03:01Z\"}\n"
            "    ],\"directories\":0,\"files\":1,\"bytes\":10},\n"
            "    {\"type\":\"directory\",\"name\":\"Locked\",\"size\":4096,\"time\":\"2026-12-17T18:03:00Z\",\"contents\":["
            "],\"directories\":0,\"files\":0,\"bytes\":0,\"error\":\"Permission denied\"},\n"
            "    {\"type\":\"directory\",\"name\":\"Deep\",\"size\":4096,\"time\":\"2026-12-17T18:03:00Z\"},\n"
            "    {\"type\":\"file\",\"name\":\"bad\xEF\xBF\xBD<&>.mp3\",\"name_hex\":\"626164ff3c263e2e6d7033\",\"size\":5,\"time\":\"2026-12-17T18:03:01Z\"},\n"
            "    {\"type\":\"file\",\"name\":\"=cmd\",\"size\":0,\"time\":\"2026-12-17T18:03:01Z\"},\n"
            "    {\"type\":\"file\",\"name\":\"new\\r\\nline\"}\n"
            "  ],\"directories\":3,\"files\":4,\"bytes\":15},\n"
            "  {\"type\":\"report\",\"directories\":3,\"files\":4,\"bytes\":15,\"errors\":1}\n"
            "]\n");
}

// Disc gets no line of its own here, so its children move up one level. The report still counts
// them: one directory, one file, 7 bytes.
TEST(ExportWritersTest, JsonWithoutRootHoldsTheContentsAtTheTop) {
  std::string out;
  JsonWriter writer(out);
  Export(writer, false, PlayEmptyAndFile);
  EXPECT_EQ(out,
            "[\n"
            "  {\"type\":\"directory\",\"name\":\"Empty\",\"size\":4096,\"time\":\"2026-12-17T18:03:00Z\",\"contents\":["
            "],\"directories\":0,\"files\":0,\"bytes\":0},\n"
            "  {\"type\":\"file\",\"name\":\"x\",\"size\":7,\"time\":\"2026-12-17T18:03:01Z\"},\n"
            "  {\"type\":\"report\",\"directories\":1,\"files\":1,\"bytes\":7,\"errors\":0}\n"
            "]\n");
}

// A stopped walk leaves folders open: the output still closes them and
// stays valid, with the totals of what was seen.
TEST(ExportWritersTest, StoppedWalkStillEndsValid) {
  std::string out;
  JsonWriter writer(out);
  // Neither folder is ended by the script, so Finish has two to close. Sub has no known size or
  // time, but its totals are still written from the 3-byte file.
  Export(writer, true, [](WalkSink& walk) {
    walk.FolderBegin("Disc", kFolderInfo, true);
    walk.FolderBegin("Sub", EntryInfo{}, false);
    walk.File("x", FileInfo(3));
  });
  EXPECT_EQ(out,
            "[\n"
            "  {\"type\":\"directory\",\"name\":\"Disc\",\"size\":4096,\"time\":\"2026-12-17T18:03:00Z\",\"contents\":[\n"
            "    {\"type\":\"directory\",\"name\":\"Sub\",\"contents\":[\n"
            "      {\"type\":\"file\",\"name\":\"x\",\"size\":3,\"time\":\"2026-12-17T18:03:01Z\"}\n"
            "    ],\"directories\":0,\"files\":1,\"bytes\":3}\n"
            "  ],\"directories\":1,\"files\":1,\"bytes\":3},\n"
            "  {\"type\":\"report\",\"directories\":1,\"files\":1,\"bytes\":3,\"errors\":0}\n"
            "]\n");
}

TEST(ExportWritersTest, CsvRowsQuoteGuardFormulasAndMarkUtf8) {
  const std::string rows =
      "/Sub,Sub,directory,4096,2026-12-17T18:03:00Z\r\n"
      "/Sub/a\"b\\c\x01.txt,\"a\"\"b\\c\x01.txt\",file,10,2026-12-17T18:03:01Z\r\n";
  // The embedded quote is doubled and the whole field quoted. The backslash and the control byte
  // 01 pass through as they are.
  const std::string quoted_path = "\"/Sub/a\"\"b\\c\x01.txt\"";
  struct Row {
    bool files_only;
    std::string expected;
  };
  // Both outputs start with the UTF-8 byte order mark and the header row. Paths start below Disc,
  // which is itself "/", and stay the same when folder rows are left out. The name =cmd gets a
  // leading apostrophe so that a spreadsheet doesn't take it for a formula; its path starts with a
  // slash and needs none.
  const Row cases[] = {
      {false,
       "\xEF\xBB\xBFpath,name,type,size,modified\r\n"
       "/,Disc,directory,4096,2026-12-17T18:03:00Z\r\n"
       "/Sub,Sub,directory,4096,2026-12-17T18:03:00Z\r\n" +
           quoted_path + ",\"a\"\"b\\c\x01.txt\",file,10,2026-12-17T18:03:01Z\r\n"
           "/Locked,Locked,directory,4096,2026-12-17T18:03:00Z\r\n"
           "/Deep,Deep,directory,4096,2026-12-17T18:03:00Z\r\n"
           "/bad\xEF\xBF\xBD<&>.mp3,bad\xEF\xBF\xBD<&>.mp3,file,5,2026-12-17T18:03:01Z\r\n"
           "/=cmd,'=cmd,file,0,2026-12-17T18:03:01Z\r\n"
           "\"/new\r\nline\",\"new\r\nline\",file,,\r\n"},
      {true,
       "\xEF\xBB\xBFpath,name,type,size,modified\r\n" + quoted_path +
           ",\"a\"\"b\\c\x01.txt\",file,10,2026-12-17T18:03:01Z\r\n"
           "/bad\xEF\xBF\xBD<&>.mp3,bad\xEF\xBF\xBD<&>.mp3,file,5,2026-12-17T18:03:01Z\r\n"
           "/=cmd,'=cmd,file,0,2026-12-17T18:03:01Z\r\n"
           "\"/new\r\nline\",\"new\r\nline\",file,,\r\n"},
  };
  for (const Row& row : cases) {
    SCOPED_TRACE(row.files_only);
    std::string out;
    CsvWriter writer(out, row.files_only);
    Export(writer, true);
    EXPECT_EQ(out, row.expected);
  }
}

TEST(ExportWritersTest, HtmlTreeIsNestedListsWithTotalsAndEscapedNames) {
  std::string out;
  HtmlWriter writer(out);
  Export(writer, true);
  // Only the part from the list to the script is compared, so page styles can change freely. Both
  // positions are asserted first, because substr throws when it starts at npos.
  const std::size_t tree = out.find("<ul class=t>");
  const std::size_t script = out.find("<script>");
  ASSERT_NE(tree, std::string::npos);
  ASSERT_NE(script, std::string::npos);
  EXPECT_NE(out.find("<title>Disc</title>"), std::string::npos);
  // Neighbouring files share one pre block, which is closed before the folder's list ends. Control
  // characters can't be shown, so each becomes U+FFFD: CR LF turns into two of them.
  EXPECT_EQ(out.substr(tree, script - tree),
            "<ul class=t><li class=d><details open><summary>Disc\n</summary><ul>"
            "<li class=d><details><summary>Sub\n</summary><ul>"
            "<li class=f><pre>2026-12-17 18:03 10\ta\"b\\c\xEF\xBF\xBD.txt\n</pre>"
            "</ul></details><small>папок: 0 · файлов: 1 · байт: 10\t\n</small>"
            "<li class=d><details><summary>Locked\n</summary><ul>"
            "</ul></details><small>папок: 0 · файлов: 0 · байт: 0 · не прочитана: нет доступа\t\n</small>"
            "<li class=l>Deep\n"
            "<li class=f><pre>2026-12-17 18:03 5\tbad\xEF\xBF\xBD&lt;&amp;&gt;.mp3\n"
            "2026-12-17 18:03 0\t=cmd\n"
            "\tnew\xEF\xBF\xBD\xEF\xBF\xBDline\n</pre>"
            "</ul></details><small>папок: 3 · файлов: 4 · байт: 15\t\n</small>"
            "</ul>\n<footer>Всего: папок: 3 · файлов: 4 · байт: 15 · не прочитано папок: 1. "
            "Время — UTC.</footer>\n");
  // The closing tags and the newline are exactly 15 bytes (7 + 7 + 1).
  EXPECT_EQ(out.substr(out.size() - 15), "</body></html>\n");
}

TEST(ExportWritersTest, HtmlWithoutRootEndsTheTopFilesBeforeTheTotals) {
  std::string out;
  HtmlWriter writer(out);
  Export(writer, false, PlayEmptyAndFile);
  const std::size_t tree = out.find("<ul class=t>");
  ASSERT_NE(tree, std::string::npos);
  // A file at the top level has no enclosing folder to close its pre block, so the end of the tree
  // must do it before the outer list closes.
  EXPECT_EQ(out.substr(tree, out.find("<footer>") - tree),
            "<ul class=t><li class=d><details><summary>Empty\n</summary><ul>"
            "</ul></details><small>папок: 0 · файлов: 0 · байт: 0\t\n</small>"
            "<li class=f><pre>2026-12-17 18:03 7\tx\n</pre></ul>\n");
}

TEST(ExportTextTest, IsoTimeIsUtcForAnyTime) {
  // Times before 1970 must round down to the earlier day: -1 is the last second of 1969-12-31, not
  // a time on 1970-01-01. Year 0 exists and is followed downwards by -0001; years have at least
  // four digits and grow beyond that when needed. The extremes of int64_t guard against overflow
  // in the date arithmetic.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {1709251199, "2024-02-29T23:59:59Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
      {253402300800, "10000-01-01T00:00:00Z"},
      {-62167219200, "0000-01-01T00:00:00Z"},
      {-62167219201, "-0001-12-31T23:59:59Z"},
      // A forged file's times: the year in full, in every output alike.
      {1'000'000'000'000, "33658-09-27T01:46:40Z"},
      {-1'000'000'000'000, "-29719-04-05T22:13:20Z"},
      {INT64_MAX, "292277026596-12-04T15:30:07Z"},
      {INT64_MIN, "-292277022657-01-27T08:29:52Z"},
  };
  for (const auto& [seconds, text] : cases) {
    // The leading x shows that the function appends and keeps what is already there.
    std::string out = "x";
    AppendIsoTime(out, seconds);
    EXPECT_EQ(out, std::string("x") + text) << seconds;
  }
}

// Each stray byte gets its own U+FFFD, so the three-byte surrogate gives three and the z after it
// survives. A U+FFFD already in the input is valid text and the result stays true; false means
// something was replaced.
TEST(ExportTextTest, ValidUtf8ReplacesOnlyStrayBytes) {
  const struct {
    std::string bytes;
    std::string shown;
    bool valid;
  } cases[] = {
      {"", "", true},
      {"plain\x01\x7f", "plain\x01\x7f", true},
      {"Музыка \xEF\xBF\xBD", "Музыка \xEF\xBF\xBD", true},
      {"\xFF", "\xEF\xBF\xBD", false},
      {"a\xC3", "a\xEF\xBF\xBD", false},                  // cut short at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},    // overlong "/"
      {"\xED\xA0\x80z", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz", false},  // surrogate
      {"\xD0\x9C\xD1", "\xD0\x9C\xEF\xBF\xBD", false},
  };
  for (const auto& row : cases) {
    std::string out;
    EXPECT_EQ(AppendValidUtf8(out, row.bytes), row.valid) << row.bytes;
    EXPECT_EQ(out, row.shown) << row.bytes;
  }
}

}  // namespace
}  // namespace tamberlo
