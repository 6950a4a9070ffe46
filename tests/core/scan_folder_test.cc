// The listing that the walk writes for real folder trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/search_thread.h"
#include "tests/core/scan_runner.h"
#include "tests/core/temp_tree.h"
#include "tests/sample_disc.h"

namespace tamberlo {
namespace {

using Lines = std::vector<std::string>;

ScanOptions Defaults(const std::string& start_folder, std::int32_t levels) {
  ScanOptions options;
  options.StartFolder = start_folder;
  options.Levels = levels;
  return options;
}

// The sample disc, with the start folder named Disc.
class DiscTest : public ::testing::Test {
 protected:
  DiscTest() {
    for (const char* file : sample_disc::kFiles) tree_.Add(std::string("Disc/") + file);
  }
  TempTree tree_;
};

TEST_F(DiscTest, WorkedExamplesAndVariants) {
  struct Row {
    const char* name;
    void (*change)(ScanOptions&);
    std::int32_t levels;
    const char* filter_text;
    Lines expected;
  };
  auto none = [](ScanOptions&) {};
  const Row rows[] = {
      {"levels 1", none, 1, "", sample_disc::kLevels1},
      {"levels 2", none, 2, "", sample_disc::kLevels2},
      {"levels 3", none, 3, "", sample_disc::kLevels3},
      {"levels 4", none, 4, "", sample_disc::kLevels3},
      {"folders only", [](ScanOptions& o) { o.FoldersOnly = true; }, 2, "",
       sample_disc::kFoldersOnly2},
      {"files only", [](ScanOptions& o) { o.FilesOnly = true; }, 2, "",
       sample_disc::kFilesOnly2},
      {"no root 1", [](ScanOptions& o) { o.IncludeRoot = false; }, 1, "",
       sample_disc::kNoRoot1},
      {"no root 2", [](ScanOptions& o) { o.IncludeRoot = false; }, 2, "",
       {"LIVE", "track01", "track02", kSep, "clip", kSep, "autorun", "readme", kSep}},
      {"keep extensions", [](ScanOptions& o) { o.StripExtensions = false; }, 1, "",
       sample_disc::kKeepExtensions1},
      {"mp3 filter 3", [](ScanOptions& o) { o.AllFiles = false; }, 3, ".mp3\r\n",
       sample_disc::kMp3Only3},
      {"mp3 filter 1", [](ScanOptions& o) { o.AllFiles = false; }, 1, ".mp3\r\n",
       {"DISC", "MUSIC", "VIDEO", kSep}},
      {"empty filter", [](ScanOptions& o) { o.AllFiles = false; }, 1, "",
       {"DISC", "MUSIC", "VIDEO", kSep}},
      {"folders and files only",
       [](ScanOptions& o) {
         o.FoldersOnly = true;
         o.FilesOnly = true;
       },
       2, "", {kSep, kSep, kSep}},
      {"levels 0", none, 0, "", {"DISC"}},
      {"levels -1", none, -1, "", {"DISC"}},
      {"smallest level count", none, std::numeric_limits<std::int32_t>::min(), "", {"DISC"}},
      {"levels 0, no root", [](ScanOptions& o) { o.IncludeRoot = false; }, 0, "", {}},
      {"levels 0, files only", [](ScanOptions& o) { o.FilesOnly = true; }, 0, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScanOptions options = Defaults(tree_.Path("Disc"), row.levels);
    row.change(options);
    const ScanResult result = RunScan(options, row.filter_text);
    EXPECT_EQ(result.lines, row.expected);
    EXPECT_EQ(result.status, kScanFinished);
  }
}

TEST_F(DiscTest, EveryFolderIsReadOnce) {
  struct Row {
    const char* name;
    void (*change)(ScanOptions&);
    std::int32_t levels;
    std::size_t folders_read;
  };
  auto none = [](ScanOptions&) {};
  const Row rows[] = {
      {"levels 1: names and files of one read", none, 1, 1},
      {"levels 2", none, 2, 3},
      {"levels 3: descent and files of one read", none, 3, 4},
      {"folders only", [](ScanOptions& o) { o.FoldersOnly = true; }, 2, 3},
      {"files only", [](ScanOptions& o) { o.FilesOnly = true; }, 3, 4},
      {"folders and files only: the last level is not read",
       [](ScanOptions& o) {
         o.FoldersOnly = true;
         o.FilesOnly = true;
       },
       2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScanOptions options = Defaults(tree_.Path("Disc"), row.levels);
    row.change(options);
    ScriptedEnumerator enumerator;
    RunScan(options, "", {&enumerator});
    EXPECT_EQ(enumerator.reads().size(), row.folders_read);
    for (const auto& [pattern, reads] : enumerator.reads()) EXPECT_EQ(reads, 1) << pattern;
    EXPECT_EQ(enumerator.opened(), enumerator.closed());
  }
}

TEST_F(DiscTest, TrailingSeparatorMakesNoDifference) {
  const Lines without = RunScan(Defaults(tree_.Path("Disc"), 2)).lines;
  EXPECT_EQ(RunScan(Defaults(tree_.Path("Disc/"), 2)).lines, without);
  EXPECT_EQ(without.front(), "DISC");
}

TEST(ScanFolderTest, MissingOrUnreadableStartFolderIsAnEmptyBlock) {
  TempTree tree({"file"});
  for (const char* folder : {"gone", "file"}) {
    SCOPED_TRACE(folder);
    const ScanResult result = RunScan(Defaults(tree.Path(folder), 3));
    EXPECT_EQ(result.lines, (Lines{folder == std::string("gone") ? "GONE" : "FILE", kSep}));
    EXPECT_EQ(result.status, kScanFinished);
  }
}

TEST(ScanFolderTest, EmptyFolderGivesHeaderAndSeparator) {
  TempTree tree({"Empty/"});
  EXPECT_EQ(RunScan(Defaults(tree.Path("Empty"), 1)).lines, (Lines{"EMPTY", kSep}));
}

TEST(ScanFolderTest, HiddenFoldersAreSkippedHiddenFilesListed) {
  TempTree tree({"Disc/.cache/inner.txt", "Disc/.profile", "Disc/visible.txt", "Disc/Sub/"});
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 1)).lines,
            (Lines{"DISC", "SUB", "", "visible", kSep}));
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 2)).lines,
            (Lines{"DISC", "SUB", kSep, "", "visible", kSep}));
}

// File names keep their bytes; folder names are upper-cased letter by letter,
// Cyrillic too, and entries sort by their upper-cased names.
TEST(ScanFolderTest, OddNamesKeepTheirBytesFolderNamesUpperCased) {
  TempTree tree({"Disc/Музыка/песня.mp3", "Disc/bad\xFF" "dir/", "Disc/Disc.One/", "Disc/a.b.mp3",
                 "Disc/.mp3", "Disc/noext", "Disc/x.y.", "Disc/new\nline.txt", "Disc/Обложка.jpg",
                 "Disc/архив.tar", "Disc/straße/"});
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 1)).lines,
            (Lines{"DISC", "BAD\xFF" "DIR", "DISC.ONE", "STRAßE", "МУЗЫКА", "", "a.b", "new\nline",
                   "noext", "x.y", "архив", "Обложка", kSep}));
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc/Музыка"), 1)).lines, (Lines{"МУЗЫКА", "песня", kSep}));
}

// A file passes when its whole extension is an item, in any case; a part of
// an item lets nothing through.
TEST(ScanFolderTest, FilterKeepsWholeExtensionsInAnyCase) {
  TempTree tree({"Disc/SONG.MP3", "Disc/x.mp", "Disc/x.p3", "Disc/noext", "Disc/song.",
                 "Disc/.mp3", "Disc/a.b.mp3", "Disc/x.c", "Disc/x.o", "Disc/co.co",
                 "Disc/tool.COM"});
  ScanOptions options = Defaults(tree.Path("Disc"), 1);
  options.AllFiles = false;
  EXPECT_EQ(RunScan(options, ".avi\r\n.mp3\r\n").lines, (Lines{"DISC", "", "a.b", "SONG", kSep}));
  options.StripExtensions = false;
  EXPECT_EQ(RunScan(options, ".mp3\r\n.com\r\n").lines,
            (Lines{"DISC", ".mp3", "a.b.mp3", "SONG.MP3", "tool.COM", kSep}));
}

TEST(ScanFolderTest, FolderLinksAreWalked) {
  TempTree tree({"Disc/Real/a.txt"});
  tree.Link("Real", "Disc/link");
  tree.Link("Real/a.txt", "Disc/file-link.txt");
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 2)).lines,
            (Lines{"DISC", "LINK", "a", kSep, "REAL", "a", kSep, "file-link", kSep}));
}

TEST(ScanFolderTest, LinkBackToAFolderOnTheWalkPathIsNotReadAgain) {
  TempTree up({"Disc/Sub/s.txt", "Disc/f.txt"});
  up.Link("..", "Disc/Sub/back");
  TempTree self({"Disc/f.txt"});
  self.Link(".", "Disc/self");
  EXPECT_EQ(RunScan(Defaults(up.Path("Disc"), 255)).lines,
            (Lines{"DISC", "SUB", "BACK", kSep, "s", kSep, "f", kSep}));
  EXPECT_EQ(RunScan(Defaults(self.Path("Disc"), 255)).lines,
            (Lines{"DISC", "SELF", kSep, "f", kSep}));
  // At the last level a looping folder is named like any other subfolder.
  EXPECT_EQ(RunScan(Defaults(up.Path("Disc"), 2)).lines,
            (Lines{"DISC", "SUB", "BACK", "s", kSep, "f", kSep}));
}

}  // namespace
}  // namespace tamberlo
