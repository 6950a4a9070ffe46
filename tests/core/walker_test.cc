// The walk on its own, with no thread: the events it gives a sink over real
// folder trees and disc images, with and without sizes and times.
#include "engine/walker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "disc_image/disc_image_enumerator.h"
#include "tests/core/disc_images.h"
#include "tests/core/recording_sink.h"
#include "tests/core/scan_runner.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

ScanOptions Options(const std::string& start, std::int32_t levels) {
  ScanOptions options;
  options.StartFolder = start;
  options.Levels = levels;
  return options;
}

// The stream closes before the times are set, so no late flush can move them again. A failed
// ASSERT here leaves only this helper, not the test that called it.
void Write(const std::string& path, std::size_t bytes, std::int64_t mtime) {
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
  const timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// unreadable_ and interrupted_ hold the outcome of the last Walk alone and are not summed, so they
// must be checked before the next one.
class WalkerTest : public ::testing::Test {
 protected:
  /// Walks with a sink of its own and returns what it recorded.
  RecordingSink Walk(const ScanOptions& options, const std::string& filter_text = "",
                     bool with_info = false, DirectoryEnumerator* enumerator = nullptr) {
    RecordingSink sink;
    Walker walker(options, filter_text,
                  enumerator != nullptr ? *enumerator : DirectoryEnumerator::System(), sink,
                  with_info);
    // The stop check reads the flag of the very sink that gets the events, so a sink can end its
    // own walk.
    walker.Run([&sink] { return sink.stop; });
    unreadable_ = walker.Unreadable();
    interrupted_ = walker.Interrupted();
    return sink;
  }

  // B holds nothing but B1, so a walk of two levels shows a folder at its last level without a
  // file beside it.
  TempTree tree_{{"Root/A/a1.txt", "Root/A/a2.mp3", "Root/B/B1/b.mp3", "Root/r.mp3",
                  "Root/x.txt"}};
  std::size_t unreadable_ = 0;
  bool interrupted_ = false;
};

// The options that decide which entries a walk reads are the walk's; the
// header rules, upper-casing and extensions are the listing's, so names
// come as on disc and every block is announced.
TEST_F(WalkerTest, EventsComeInListingOrderWithTheWalksOptions) {
  struct Row {
    const char* name;
    void (*change)(ScanOptions&);
    std::int32_t levels;
    Events expected;
  };
  auto none = [](ScanOptions&) {};
  // Root is level one, A and B level two. A folder within the levels comes as begin to end; one
  // just past them comes as last, with nothing read inside, as B1 does with two levels and A with
  // one.
  const Row rows[] = {
      {"all, two levels", none, 2,
       {"start Root", "begin A", "file a1.txt", "file a2.mp3", "end", "begin B", "last B1", "end",
        "file r.mp3", "file x.txt", "end"}},
      {"filtered", [](ScanOptions& o) { o.AllFiles = false; }, 2,
       {"start Root", "begin A", "file a2.mp3", "end", "begin B", "last B1", "end", "file r.mp3",
        "end"}},
      {"folders only", [](ScanOptions& o) { o.FoldersOnly = true; }, 1,
       {"start Root", "last A", "last B", "end"}},
      {"files only, no root",
       [](ScanOptions& o) {
         o.FilesOnly = true;
         o.IncludeRoot = false;
       },
       1, {"start Root", "file r.mp3", "file x.txt", "end"}},
      {"no level", none, 0, {"start Root", "cut"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScanOptions options = Options(tree_.Path("Root"), row.levels);
    row.change(options);
    // Each row gets the same filter, but only the row that clears AllFiles heeds it: a1.txt is
    // listed in the first row and gone in the second.
    const RecordingSink sink = Walk(options, ".mp3\r\n");
    EXPECT_EQ(sink.events, row.expected);
    // The cut in the row with no levels comes from the limit, not from a stop, so it does not
    // count as interrupted.
    EXPECT_FALSE(interrupted_);
    EXPECT_EQ(unreadable_, 0u);
  }
}

TEST_F(WalkerTest, StopCutsTheBlocksUnderWayAndBeginsNoOther) {
  ScanOptions options = Options(tree_.Path("Root"), 3);
  RecordingSink sink;
  // Built by hand since Walk makes its own sink, and stop_at has to be set before Run.
  Walker walker(options, "", DirectoryEnumerator::System(), sink);
  sink.stop_at = "B";
  walker.Run([&sink] { return sink.stop; });
  // The stop comes with begin B: one cut closes B, the other Root, and B1, r.mp3 and x.txt are not
  // reported.
  EXPECT_EQ(sink.events, (Events{"start Root", "begin A", "file a1.txt", "file a2.mp3", "end",
                                 "begin B", "cut", "cut"}));
  EXPECT_TRUE(walker.Interrupted());
}

TEST_F(WalkerTest, UnreadableFoldersAreReportedInOrderAndCounted) {
  // Without a trailing slash plain is a file, which the second walk needs as something that cannot
  // be entered.
  tree_.Add("Root/plain");
  ScriptedEnumerator enumerator;
  enumerator.FailReadAt(tree_.Path("Root/A"), EIO);
  const RecordingSink sink = Walk(Options(tree_.Path("Root"), 2), "", false, &enumerator);
  EXPECT_EQ(sink.events,
            (Events{"start Root", "begin A", "unread " + tree_.Path("Root/A") + " 5", "end",
                    "begin B", "last B1", "end", "file plain", "file r.mp3", "file x.txt",
                    "end"}));
  EXPECT_EQ(unreadable_, 1u);
  // Root, A and B: the failed read of A is announced too, and B1 lies past the two levels.
  EXPECT_EQ(sink.reads_announced, 3);

  // Fails for root too: nothing opens as a folder below a regular file.
  const RecordingSink below = Walk(Options(tree_.Path("Root/plain/sub"), 1));
  EXPECT_EQ(below.events,
            (Events{"start sub", "unread " + tree_.Path("Root/plain/sub") + " " +
                                     std::to_string(ENOTDIR),
                    "end"}));
  EXPECT_EQ(unreadable_, 1u);
}

// Sizes and times follow links; a dangling link has its own. The start
// folder is no folder's entry, so its info is never known.
TEST_F(WalkerTest, SizesAndTimesComeOnlyWhenAsked) {
  TempTree tree({"Disc/Sub/"});
  Write(tree.Path("Disc/Sub/deep.bin"), 7, 1'000'000'000);
  Write(tree.Path("Disc/big.dat"), 70'000, 1'600'000'000);
  tree.Link("big.dat", "Disc/to big");
  // A link's own size is the length of its target text, 14 for nowhere/at/all, hence the 14
  // expected for dangling.
  tree.Link("nowhere/at/all", "Disc/dangling");
  const timespec old[2] = {{1'200'000'000, 0}, {1'200'000'000, 0}};
  // Without AT_SYMLINK_NOFOLLOW the call would look for the missing target and fail.
  ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("Disc/dangling").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
  struct stat sub;
  // A folder's size depends on the file system and its time on when deep.bin was made in it, so
  // both are read here, after the last change to Sub.
  ASSERT_EQ(stat(tree.Path("Disc/Sub").c_str(), &sub), 0);
  const std::string sub_info =
      " " + std::to_string(sub.st_size) + "@" + std::to_string(sub.st_mtim.tv_sec);

  const RecordingSink with = Walk(Options(tree.Path("Disc"), 2), "", true);
  EXPECT_EQ(with.events,
            (Events{"start Disc", "begin Sub" + sub_info, "file deep.bin 7@1000000000", "end",
                    "file big.dat 70000@1600000000", "file dangling 14@1200000000",
                    "file to big 70000@1600000000", "end"}));
  const RecordingSink last = Walk(Options(tree.Path("Disc"), 1), "", true);
  EXPECT_EQ(last.events.at(1), "last Sub" + sub_info);

  const RecordingSink without = Walk(Options(tree.Path("Disc"), 2));
  EXPECT_EQ(without.events, (Events{"start Disc", "begin Sub", "file deep.bin", "end",
                                    "file big.dat", "file dangling", "file to big", "end"}));
}

TEST_F(WalkerTest, DiscImagesGiveTheirFilesSizesAndWhatTimesTheyHold) {
  TempTree tree({"Disc/Music/"});
  Write(tree.Path("Disc/Music/track.mp3"), 5000, 1'500'000'000);
  Write(tree.Path("Disc/readme.txt"), 12, 1'400'000'000);
  struct Row {
    ImageKind kind;
    Events expected;
  };
  const Row rows[] = {
      {ImageKind::kRockRidgeJoliet,
       {"file track.mp3 5000@1500000000", "file readme.txt 12@1400000000"}},
      {ImageKind::kUdfBridge, {"file track.mp3 5000@1500000000", "file readme.txt 12@1400000000"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    // The image lies beside Disc, not in it, so the second image does not take in the first.
    const std::string image = tree.Path("disc" + std::to_string(static_cast<int>(row.kind)));
    MakeImage(row.kind, tree.Path("Disc"), "Disc", image);
    OpenedImage opened = DiscImage::Open(image);
    ASSERT_TRUE(opened);
    auto enumerator = std::make_unique<DiscImageEnumerator>(std::move(*opened));
    // The walk only borrows the enumerator, which stays owned here so that Damage can be asked
    // after the last read.
    const RecordingSink sink =
        Walk(Options(enumerator->StartFolder(), 2), "", true, enumerator.get());
    // Folder events are left out because they carry sizes and times this test has no fixed numbers
    // for.
    Events files;
    for (const std::string& event : sink.events)
      if (event.starts_with("file ")) files.push_back(event);
    EXPECT_EQ(files, row.expected);
    EXPECT_FALSE(enumerator->Damage().Any());
  }
}

}  // namespace
}  // namespace tamberlo
