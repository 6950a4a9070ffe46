// Reading ahead of the walk changes when folders are read, never what the
// walk finds: the same events as the file system's own enumeration, with
// sizes and times, for every level, however many helpers and however little
// they may hold ahead.
#include "platform/core/read_ahead_enumerator.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/walker.h"
#include "tests/core/recording_sink.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

constexpr std::int32_t kAllLevels = INT32_MAX;

std::vector<std::string> Walk(const std::string& start, std::int32_t levels, DirectoryEnumerator& enumerator,
                              const std::string& stop_at = "") {
  ScanOptions options;
  options.StartFolder = start;
  options.Levels = levels;
  RecordingSink sink;
  sink.stop_at = stop_at;
  Walker walker(options, "", enumerator, sink, true);
  walker.Run([&sink] { return sink.stop; });
  return sink.events;
}

class ReadAheadEnumeratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 0; n < 30; ++n) tree_.Add("Root/Many/f" + std::to_string(n) + ".txt");
    // Deeper than the levels a walk keeps open at once.
    tree_.AddChain("Root/Deep", "c", 80);
    tree_.Link("../B", "Root/A/to B");
  }

  TempTree tree_{{"Root/A/a1.txt", "Root/A/.hidden/h.txt", "Root/B/B1/B2/deep.txt", "Root/B/b.mp3",
                  "Root/Deep/", "Root/Empty/", "Root/r.txt"}};
};

TEST_F(ReadAheadEnumeratorTest, TheWalkFindsWhatTheFileSystemsOwnEnumerationFinds) {
  struct Row {
    std::int32_t levels;
    unsigned helpers;
    std::size_t ahead;
  };
  const Row rows[] = {{1, 2, ReadAheadEnumerator::kAheadEntries},
                      {2, 2, ReadAheadEnumerator::kAheadEntries},
                      {kAllLevels, 1, ReadAheadEnumerator::kAheadEntries},
                      {kAllLevels, 3, ReadAheadEnumerator::kAheadEntries},
                      // Helpers that may hold almost nothing ahead wait for the walk.
                      {kAllLevels, 3, 4},
                      {0, 2, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE("levels " + std::to_string(row.levels) + ", helpers " + std::to_string(row.helpers) +
                 ", ahead " + std::to_string(row.ahead));
    const std::vector<std::string> expected = Walk(tree_.Path("Root"), row.levels, DirectoryEnumerator::System());
    ReadAheadEnumerator read_ahead(tree_.Path("Root"), row.levels, row.helpers, row.ahead);
    EXPECT_EQ(Walk(tree_.Path("Root"), row.levels, read_ahead), expected);
  }
}

TEST_F(ReadAheadEnumeratorTest, AFolderChangedSinceItWasReadAheadIsReadAgain) {
  const std::string root = tree_.Path("Root");
  ReadAheadEnumerator read_ahead(root, kAllLevels, 2);
  // Let the helpers read the whole tree, then put a new folder in B's place.
  usleep(200 * 1000);
  struct stat old_b;
  ASSERT_EQ(stat(tree_.Path("Root/B").c_str(), &old_b), 0);
  ASSERT_EQ(rename(tree_.Path("Root/B").c_str(), tree_.Path("Old B").c_str()), 0);
  tree_.Add("Root/B/Новая/n.txt");
  // Its entry in Root, read ahead, tells the old folder's time: the new one
  // takes it, so that only what the walk reads inside it can differ.
  const timespec times[2] = {old_b.st_atim, old_b.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path("Root/B").c_str(), times, 0), 0);
  const std::vector<std::string> walked = Walk(root, kAllLevels, read_ahead);
  EXPECT_EQ(walked, Walk(root, kAllLevels, DirectoryEnumerator::System()));
}

TEST_F(ReadAheadEnumeratorTest, AStoppedWalkEndsAsOneWithoutHelpers) {
  ReadAheadEnumerator read_ahead(tree_.Path("Root"), kAllLevels, 3, 4);
  const std::vector<std::string> walked = Walk(tree_.Path("Root"), kAllLevels, read_ahead, "B");
  EXPECT_EQ(walked, Walk(tree_.Path("Root"), kAllLevels, DirectoryEnumerator::System(), "B"));
  // The helpers, some waiting to read more, end with the enumeration.
}

}  // namespace
}  // namespace tamberlo
