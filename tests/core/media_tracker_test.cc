// What UDisks2 says, as the watch's tracker takes it: which messages make a
// disc that has just come, and which announce nothing however they are made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media_watch/media_tracker.h"

namespace tamberlo {
namespace {

// The default drive "/" is the object path D-Bus uses for "no object"; an arrival then carries an
// empty drive.
ObjectFacts Block(std::string device, std::string type, std::uint64_t size, std::string label = "DISC",
                  std::string drive = "/") {
  ObjectFacts facts;
  facts.block = BlockFacts{device, type, label, drive, size};
  return facts;
}

// Only the type is set, as in a message about one changed property; the tracker must keep the
// device, size and label it heard earlier.
ObjectFacts TypeChange(std::string type) {
  ObjectFacts facts;
  facts.block.emplace();
  facts.block->id_type = type;
  return facts;
}

// The parameters are swapped on their way into DriveFacts: blank goes second and media third.
ObjectFacts Drive(bool media, bool blank = false) {
  ObjectFacts facts;
  facts.drive = DriveFacts{true, blank, media};
  return facts;
}

constexpr char kLoop[] = "/org/freedesktop/UDisks2/block_devices/loop0";
constexpr char kSr0[] = "/org/freedesktop/UDisks2/block_devices/sr0";
constexpr char kDvd[] = "/org/freedesktop/UDisks2/drives/DVD";

TEST(MediaTrackerTest, NewDeviceIsAnnouncedOnceWhenItsFileSystemIsKnown) {
  MediaTracker tracker;
  tracker.StartAnnouncing();
  // udev names the file system a moment after the device appears.
  ObjectFacts added = Block("/dev/loop0", "", 600 << 20);
  added.loop = true;
  // The device and its size are known here but not its file system, so nothing is announced yet.
  // The type that follows completes the facts, and the arrival carries the device, label and size
  // from this earlier message.
  EXPECT_TRUE(tracker.Update(kLoop, added).empty());
  const std::vector<MediaArrival> came = tracker.Update(kLoop, TypeChange("iso9660"));
  ASSERT_EQ(came.size(), 1u);
  EXPECT_EQ(came[0].device, "/dev/loop0");
  EXPECT_EQ(came[0].label, "DISC");
  EXPECT_EQ(came[0].size, 600u << 20);
  EXPECT_TRUE(came[0].loop);
  EXPECT_EQ(came[0].drive, "");
  // Hearing the same type again is no new disc; the type has to become empty first, after which
  // even a different file system counts as a fresh arrival.
  EXPECT_TRUE(tracker.Update(kLoop, TypeChange("iso9660")).empty());
  // Gone and back: a new disc.
  EXPECT_TRUE(tracker.Update(kLoop, TypeChange("")).empty());
  EXPECT_EQ(tracker.Update(kLoop, TypeChange("udf")).size(), 1u);
}

TEST(MediaTrackerTest, DiscThereBeforeTheWatchIsNotAnnouncedUntilItComesAgain) {
  MediaTracker tracker;
  // Known records a state without announcing it, so it belongs before StartAnnouncing. The same
  // disc is announced only after Removed has made the tracker forget it.
  tracker.Known(kLoop, Block("/dev/loop0", "iso9660", 1 << 20));
  tracker.StartAnnouncing();
  EXPECT_TRUE(tracker.Update(kLoop, TypeChange("iso9660")).empty());
  tracker.Removed(kLoop, true, false, true);
  EXPECT_EQ(tracker.Update(kLoop, Block("/dev/loop0", "iso9660", 1 << 20)).size(), 1u);
}

TEST(MediaTrackerTest, OpticalDriveAnnouncesAnyDiscButABlankOne) {
  MediaTracker tracker;
  tracker.Known(kDvd, Drive(false));
  tracker.Known(kSr0, Block("/dev/sr0", "", 0, "", kDvd));
  tracker.StartAnnouncing();
  // An audio CD: no file system, but a disc with bytes in an optical drive.
  EXPECT_TRUE(tracker.Update(kDvd, Drive(true)).empty());
  // The drive reports its disc while the block device still has size 0, so the announcement waits
  // for this size. Messages about two objects, joined by the block's drive path, make up one
  // arrival.
  ObjectFacts sized;
  sized.block.emplace();
  sized.block->size = 700u << 20;
  const std::vector<MediaArrival> came = tracker.Update(kSr0, sized);
  ASSERT_EQ(came.size(), 1u);
  EXPECT_EQ(came[0].drive, kDvd);
  EXPECT_FALSE(came[0].loop);
  EXPECT_TRUE(tracker.Update(kDvd, Drive(false)).empty());
  // A blank disc stays silent although the block still has its 700 MiB size from before; the next
  // message, with blank false, is enough to announce.
  EXPECT_TRUE(tracker.Update(kDvd, Drive(true, true)).empty());
  EXPECT_EQ(tracker.Update(kDvd, Drive(true)).size(), 1u);
}

TEST(MediaTrackerTest, WhatTheBusSaysIsCheckedBeforeAnythingIsOpened) {
  struct Row {
    const char* device;
    bool announced;
  };
  // A device has to be a plain name under /dev/: a climb through "..", a bare "/dev/", a control
  // character or a relative path announces nothing.
  const Row rows[] = {
      {"/dev/sr1", true},       {"/etc/passwd", false},  {"/dev/../etc/shadow", false},
      {"/dev/", false},         {"/dev/sr\n0", false},  {"relative/dev/sr0", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.device);
    MediaTracker tracker;
    tracker.StartAnnouncing();
    EXPECT_EQ(tracker.Update(kLoop, Block(row.device, "iso9660", 1 << 20)).size(), row.announced ? 1u : 0u);
  }
  MediaTracker tracker;
  tracker.StartAnnouncing();
  // A file system type is not enough: a device of size 0 holds no disc to announce.
  EXPECT_TRUE(tracker.Update(kLoop, Block("/dev/loop0", "iso9660", 0)).empty());
  const std::string label = "\x1b]0;owned\x07" + std::string(300, 'x') + "\xd0\x96";
  const std::vector<MediaArrival> came = tracker.Update(kSr0, Block("/dev/sr0", "udf", 1, label));
  ASSERT_EQ(came.size(), 1u);
  // The ESC and BEL characters are dropped and the rest is cut at 256 bytes: 8 for "]0;owned" and
  // 248 of the 300 x's.
  EXPECT_EQ(came[0].label, "]0;owned" + std::string(248, 'x'));
  // A limit of 3 would fall inside the two-byte letter, so the whole letter goes and the text
  // stays valid UTF-8.
  EXPECT_EQ(CheckedText("ab\xd0\x96", 3), "ab");
}

TEST(MediaTrackerTest, ObjectsPastTheBoundAreIgnored) {
  MediaTracker tracker;
  tracker.StartAnnouncing();
  // These objects have no file system, so they fill the tracker without being announced. A new
  // path is then ignored even with complete facts, while an object already held still takes
  // updates.
  for (std::size_t i = 0; i < MediaTracker::kMostObjects; ++i)
    tracker.Update("/o/" + std::to_string(i), Block("/dev/x", "", 1));
  EXPECT_TRUE(tracker.Update("/o/last", Block("/dev/sr9", "iso9660", 1)).empty());
  EXPECT_EQ(tracker.Update("/o/0", TypeChange("iso9660")).size(), 1u);
}

}  // namespace
}  // namespace tamberlo
