// The listing that the walk writes for real folder trees.
#include <gtest/gtest.h>

#include <cerrno>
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
      // Only the start folder loses its header: every block below keeps its own.
      {"no root 2", [](ScanOptions& o) { o.IncludeRoot = false; }, 2, "",
       {"MUSIC", "LIVE", "track01", "track02", kSep, "VIDEO", "clip", kSep, "autorun", "readme",
        kSep}},
      {"no root 3", [](ScanOptions& o) { o.IncludeRoot = false; }, 3, "",
       {"MUSIC", "LIVE", "concert", kSep, "track01", "track02", kSep, "VIDEO", "clip", kSep,
        "autorun", "readme", kSep}},
      {"no root, folders only 2",
       [](ScanOptions& o) {
         o.IncludeRoot = false;
         o.FoldersOnly = true;
       },
       2, "", {"MUSIC", "LIVE", kSep, "VIDEO", kSep, kSep}},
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
    EXPECT_EQ(result.status, kFinished);
  }
}

// Whoever collects the lines learns what each one stands for; the same text
// (MUSIC) is a folder's header at one level count and a name at another.
TEST_F(DiscTest, EachLineComesWithItsKind) {
  struct Row {
    const char* name;
    void (*change)(ScanOptions&);
    std::int32_t levels;
    const char* kinds;
  };
  auto none = [](ScanOptions&) {};
  auto files_only = [](ScanOptions& o) { o.FilesOnly = true; };
  auto no_root = [](ScanOptions& o) { o.IncludeRoot = false; };
  const Row rows[] = {
      {"levels 1", none, 1, "SLLFF|"},
      {"levels 3", none, 3, "SHHF|FF|HF|FF|"},
      {"files only 1", files_only, 1, "FF|"},
      {"files only 3", files_only, 3, "F|FF|F|FF|"},
      {"no root 1", no_root, 1, "LLFF|"},
      {"no root 3", no_root, 3, "HHF|FF|HF|FF|"},
      {"folders only 2", [](ScanOptions& o) { o.FoldersOnly = true; }, 2, "SHL|H||"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScanOptions options = Defaults(tree_.Path("Disc"), row.levels);
    row.change(options);
    const ScanResult result = RunScan(options);
    EXPECT_EQ(result.kinds, row.kinds);
    EXPECT_EQ(result.kinds.size(), result.lines.size());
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

// A folder that cannot be read is listed as empty, reported, and counted in
// the outcome: a listing that silently lacked folders would be printed as
// complete.
TEST(ScanFolderTest, MissingOrUnreadableStartFolderIsAnEmptyBlockAndReported) {
  TempTree tree({"file"});
  const ScanOutcome not_read = FinishedWithUnread(1);
  struct Row {
    const char* folder;
    std::int32_t levels;
    const char* header;
    int error;
  };
  const Row rows[] = {
      {"gone", 3, "GONE", ENOENT},
      {"file", 3, "FILE", ENOTDIR},
      {"gone", 1, "GONE", ENOENT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    const ScanResult result = RunScan(Defaults(tree.Path(row.folder), row.levels));
    EXPECT_EQ(result.lines, (Lines{row.header, kSep}));
    EXPECT_EQ(result.status, not_read);
    EXPECT_EQ(result.unreadable, Lines{tree.Path(row.folder) + ": " + std::to_string(row.error)});
  }
  // Nothing is read at level 0, so nothing fails.
  const ScanResult header_only = RunScan(Defaults(tree.Path("gone"), 0));
  EXPECT_EQ(header_only.status, kFinished);
  EXPECT_TRUE(header_only.unreadable.empty());
}

TEST_F(DiscTest, FoldersThatFailToReadAreCountedAndTheWalkGoesOn) {
  ScriptedEnumerator enumerator;
  enumerator.FailReadAt(tree_.Path("Disc/Music"), EIO);
  const ScanResult result = RunScan(Defaults(tree_.Path("Disc"), 3), "", {&enumerator});
  EXPECT_EQ(result.lines,
            (Lines{"DISC", "MUSIC", kSep, "VIDEO", "clip", kSep, "autorun", "readme", kSep}));
  EXPECT_EQ(result.status, FinishedWithUnread(1));
  EXPECT_EQ(result.unreadable, Lines{tree_.Path("Disc/Music") + ": " + std::to_string(EIO)});

  // Interrupted stays interrupted, and still counts what could not be read before.
  ScriptedEnumerator held;
  held.FailReadAt(tree_.Path("Disc/Music"), EIO);
  held.HoldAt(tree_.Path("Disc/Video"), faDirectory);
  RecordingOwner owner;
  auto job =
      TSearchThread::Create(Defaults(tree_.Path("Disc"), 3), "", owner, {&held});
  held.WaitUntilHeld();
  job->Terminate();
  held.Release();
  owner.RunToEnd(std::move(job));
  EXPECT_EQ(owner.ends, (Outcomes{{ScanOutcome::End::kInterrupted, 1}}));
  EXPECT_EQ(owner.unreadable.size(), 1u);
}

TEST(ScanFolderTest, EmptyFolderGivesHeaderAndSeparator) {
  TempTree tree({"Empty/"});
  EXPECT_EQ(RunScan(Defaults(tree.Path("Empty"), 1)).lines, (Lines{"EMPTY", kSep}));
}

TEST(ScanFolderTest, HiddenFoldersAreSkippedHiddenFilesListed) {
  TempTree tree({"Disc/.cache/inner.txt", "Disc/.profile", "Disc/visible.txt", "Disc/Sub/"});
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 1)).lines,
            (Lines{"DISC", "SUB", ".profile", "visible", kSep}));
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 2)).lines,
            (Lines{"DISC", "SUB", kSep, ".profile", "visible", kSep}));
}

// Bytes pass through unchanged, except that a line break inside a name
// becomes U+FFFD (one entry is always one line); folder names are upper-cased
// letter by letter, Cyrillic too, and entries sort by their upper-cased names.
TEST(ScanFolderTest, OddNamesKeepTheirBytesFolderNamesUpperCased) {
  TempTree tree({"Disc/Музыка/песня.mp3", "Disc/bad\xFF" "dir/", "Disc/Disc.One/", "Disc/a.b.mp3",
                 "Disc/.mp3", "Disc/noext", "Disc/x.y.", "Disc/new\nline.txt", "Disc/cr\r\nlf/",
                 "Disc/fake\n\r", "Disc/Обложка.jpg", "Disc/архив.tar", "Disc/straße/"});
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc"), 1)).lines,
            (Lines{"DISC", "BAD\xFF" "DIR", "CR" + fffd + fffd + "LF", "DISC.ONE", "STRAßE", "МУЗЫКА",
                   ".mp3", "a.b", "fake" + fffd + fffd, "new" + fffd + "line", "noext", "x.y",
                   "архив", "Обложка", kSep}));
  EXPECT_EQ(RunScan(Defaults(tree.Path("Disc/cr\r\nlf"), 1)).lines,
            (Lines{"CR" + fffd + fffd + "LF", kSep}));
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
  EXPECT_EQ(RunScan(options, ".avi\r\n.mp3\r\n").lines,
            (Lines{"DISC", ".mp3", "a.b", "SONG", kSep}));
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

// A real folder is walked wherever it is; so is the first link to a folder,
// but a second link to that target is only named, its block empty.
TEST(ScanFolderTest, EachLinkTargetIsWalkedThroughOneLinkOnly) {
  TempTree tree({"Disc/Real/a.txt", "Disc/Real/Sub/s.txt"});
  tree.Link("Real", "Disc/l1");
  tree.Link("Real", "Disc/l2");
  tree.Link("Real/Sub", "Disc/l3");
  const ScanResult result = RunScan(Defaults(tree.Path("Disc"), 3));
  EXPECT_EQ(result.lines,
            (Lines{"DISC", "L1", "SUB", "s", kSep, "a", kSep, "L2", kSep, "L3", "s", kSep, "REAL",
                   "SUB", "s", kSep, "a", kSep, kSep}));
  EXPECT_EQ(result.status, kFinished);
  EXPECT_TRUE(result.unreadable.empty());
}

// 24 folders, each holding two links to the next: 2^23 ways down, but each
// folder is walked once, so the listing grows by four lines a folder.
TEST(ScanFolderTest, ChainOfDoubledLinksStaysLinear) {
  TempTree tree;
  constexpr int kFolders = 24;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "F" + std::to_string(i);
    tree.Add(folder + "/");
    if (i + 1 == kFolders) continue;
    const std::string next = "../F" + std::to_string(i + 1);
    tree.Link(next, folder + "/a");
    tree.Link(next, folder + "/b");
  }
  const ScanResult result = RunScan(Defaults(tree.Path("F0"), 255));
  // F0's header and separator, the block of each walked F1..F23 (header and
  // separator), and a header and separator for each second link.
  EXPECT_EQ(result.lines.size(), 2u + 2u * (kFolders - 1) + 2u * (kFolders - 1));
  EXPECT_EQ(result.lines[0], "F0");
  EXPECT_EQ(result.lines[1], "A");
  EXPECT_EQ(result.status, kFinished);
}

// Folders below PATH_MAX are walked from their parents: the listing goes as
// deep as the tree and the level count, with nothing left out.
TEST(ScanFolderTest, TreeDeeperThanAnyPathIsListedToTheBottom) {
  TempTree tree({"Deep/"});
  const std::string name(200, 'd');
  constexpr int kDepth = 120;  // 24,000 bytes of path
  tree.AddChain("Deep", name, kDepth);
  Lines expected{"DEEP"};
  for (int i = 0; i < kDepth; ++i) expected.emplace_back(200, 'D');
  for (int i = 0; i <= kDepth; ++i) expected.push_back(kSep);
  for (const std::int32_t levels : {100000, kDepth + 1}) {
    SCOPED_TRACE(levels);
    const ScanResult result = RunScan(Defaults(tree.Path("Deep"), levels));
    EXPECT_EQ(result.lines, expected);
    EXPECT_EQ(result.status, kFinished);
    EXPECT_TRUE(result.unreadable.empty());
  }
  // One level fewer names the deepest folder instead of walking it.
  Lines named = expected;
  named.erase(named.begin() + kDepth + 1);  // one separator less
  EXPECT_EQ(RunScan(Defaults(tree.Path("Deep"), kDepth)).lines, named);
}

}  // namespace
}  // namespace tamberlo
