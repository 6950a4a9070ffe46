// Disc images listed without mounting: the lister's output for an image
// equals its output for the folder tree the image was made from, named as
// the disc's label, as if the disc were mounted there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "disc_image/disc_name.h"
#include "disc_image/disc_tree.h"
#include "disc_image/udf_file_entry.h"
#include "disc_image/volume_descriptors.h"
#include "tests/core/disc_images.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

constexpr long kSector = 2048;
constexpr long kPrimaryDescriptor = 16 * kSector;

class DiscImageTest : public ::testing::Test {
 protected:
  Outcome List(std::vector<std::string> args, const std::string& what) {
    args.push_back(what);
    return RunProgram(TAMBERLO_LIST_EXE, args, scratch_.Path("out"), scratch_.Path("err"));
  }

  /// Makes the tree under a folder named label and an image of it at image.
  void Make(ImageKind kind, const std::vector<std::string>& entries, const std::string& label,
            const std::string& image) {
    for (const std::string& entry : entries) trees_.Add(label + "/" + entry);
    MakeImage(kind, trees_.Path(label), label, image);
  }

  // Writes bytes over the image's bytes at offset.
  static void Patch(const std::string& image, long offset, const std::string& bytes) {
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
  }

  TempTree trees_;
  TempTree scratch_;
};

const std::vector<std::vector<std::string>> kOptionRows = {
    {},           {"-L", "3"},         {"-L", "3", "-k"}, {"-d", "-L", "2"}, {"-f", "-L", "3"},
    {"-R", "-k"}, {"-e", "mp3", "-L", "3"}, {"-L", "0"},
};

TEST_F(DiscImageTest, ListsEachKindOfImageAsTheTreeItWasMadeFrom) {
  // Long, mixed-case and Cyrillic names, hidden entries, a name with no
  // extension; UDF must show them whole where its ISO 9660 twin cannot.
  const std::vector<std::string> full = {
      "autorun.inf",      "readme.txt",        "Music/track01.mp3",     "Music/Live/concert.mp3",
      "Видео/клип фильма.avi", ".hidden/secret.mp3", ".dotfile.mp3", "noext",
      "Disc.One/x.mp3",   "A file name well past the sixty-four characters Joliet first allowed.mp3"};
  // Level 1 names: what plain ISO 9660 can hold unchanged, but for the
  // ";1" version and the dot of an empty extension that the image adds.
  const std::vector<std::string> level1 = {"AUTORUN.INF", "README.TXT", "MUSIC/TRACK01.MP3",
                                           "MUSIC/LIVE/CONCERT.MP3", "VIDEO/CLIP.AVI", "NOEXT",
                                           "DISC_ONE/X.MP3"};
  struct Case {
    ImageKind kind;
    const std::vector<std::string>* entries;
    std::string label;
  };
  const Case cases[] = {
      {ImageKind::kRockRidgeJoliet, &full, "Rock Ridge"},
      {ImageKind::kJolietOnly, &full, "Joliet Диск"},
      {ImageKind::kPlainIso, &level1, "PLAIN"},
      {ImageKind::kUdfBridge, &full, "Udf Bridge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string image = scratch_.Path(c.label + ".iso");
    Make(c.kind, *c.entries, c.label, image);
    for (const auto& options : kOptionRows) {
      SCOPED_TRACE(::testing::PrintToString(options));
      const Outcome mounted = List(options, trees_.Path(c.label));
      const Outcome listed = List(options, image);
      EXPECT_EQ(listed.status, 0);
      EXPECT_EQ(listed.err, "");
      EXPECT_EQ(listed.out, mounted.out);
    }
    // The whole-tree listing is no empty coincidence.
    EXPECT_NE(List({"-L", "3", "-k"}, image).out.find(c.entries->back().substr(
                  c.entries->back().rfind('/') + 1)),
              std::string::npos);
  }
}

TEST_F(DiscImageTest, RockRidgeNamesAreStoredBytesAndLinksAreFiles) {
  trees_.Add("Disc/Folder/inside.txt");
  trees_.Add(std::string("Disc/bad\xff") + "name.txt");
  trees_.Link("Folder", "Disc/to folder");
  const std::string image = scratch_.Path("links.iso");
  MakeImage(ImageKind::kRockRidgeJoliet, trees_.Path("Disc"), "Disc", image);
  const Outcome listed = List({"-L", "3", "-k"}, image);
  EXPECT_EQ(listed.status, 0);
  // The link has no target inside the image to follow: one file line.
  EXPECT_EQ(listed.out, "DISC\r\nFOLDER\r\ninside.txt\r\n\n\r\r\nbad\xffname.txt\r\n"
                        "to folder\r\n\n\r\r\n");
}

TEST_F(DiscImageTest, HeaderIsTheLabelOrElseTheFileNameWithoutIso) {
  struct Row {
    std::string stored;  // the primary descriptor's 32 label bytes, blank-padded
    std::string file;
    std::string header;
  };
  const Row rows[] = {
      {"OLD_LABEL", "disc.iso", "OLD_LABEL"},
      {"", "My.Backup.ISO", "MY.BACKUP"},
      {"", "disc.img", "DISC.IMG"},
      {"A/B", "disc.iso", "A_B"},
      // Labels that name no folder, and one cut short by a zero byte.
      {"..", "disc.iso", "DISC"},
      {".", "disc.iso", "DISC"},
      {std::string("AB\0CD", 5), "disc.iso", "AB"},
  };
  trees_.Add("Plain/FILE.TXT");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file + " " + row.stored);
    const std::string image = scratch_.Path(row.file);
    MakeImage(ImageKind::kPlainIso, trees_.Path("Plain"), "X", image);
    Patch(image, kPrimaryDescriptor + 40, row.stored + std::string(32 - row.stored.size(), ' '));
    const Outcome listed = List({}, image);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, row.header + "\r\nFILE\r\n\n\r\r\n");
  }
}

TEST_F(DiscImageTest, FileThatIsNoImageIsAnErrorWithStatus2) {
  std::string random(64 * 1024, '\0');
  std::uint32_t state = 12345;
  for (char& c : random) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  std::ofstream(scratch_.Path("random.iso"), std::ios::binary) << random;
  std::ofstream(scratch_.Path("empty.iso"));
  std::ofstream(scratch_.Path("notes.txt")) << "text";
  for (const char* name : {"random.iso", "empty.iso", "notes.txt"}) {
    SCOPED_TRACE(name);
    const Outcome listed = List({}, scratch_.Path(name));
    EXPECT_EQ(listed.status, 2);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "tamberlo-list: not an existing folder or disc image: '" +
                              scratch_.Path(name) + "': not an ISO 9660 or UDF disc image\n");
  }
}

TEST_F(DiscImageTest, FolderNamedLikeAnImageIsListedAsAFolder) {
  trees_.Add("backup.iso/inside.txt");
  const Outcome listed = List({}, trees_.Path("backup.iso"));
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "BACKUP.ISO\r\ninside\r\n\n\r\r\n");
}

TEST_F(DiscImageTest, DamagedImageListsWhatCanBeReadAndExits1) {
  const std::string image = scratch_.Path("cut.iso");
  Make(ImageKind::kRockRidgeJoliet, {"top.txt", "Sub/inner.txt", "Sub/Deeper/deep.txt"}, "Cut",
       image);
  // Cut the image right after the root folder's records: the root's own
  // entries survive, its subfolders' records are gone.
  std::ifstream in(image, std::ios::binary);
  unsigned char root[4];
  in.seekg(kPrimaryDescriptor + 156 + 2);
  in.read(reinterpret_cast<char*>(root), 4);
  const long root_sector = root[0] | root[1] << 8 | root[2] << 16 | long{root[3]} << 24;
  ASSERT_EQ(truncate(image.c_str(), (root_sector + 1) * kSector), 0);

  const Outcome listed = List({"-L", "3"}, image);
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out.rfind("CUT\r\n", 0), 0u) << listed.out;
  EXPECT_EQ(listed.err.rfind("tamberlo-list: damaged disc image '" + image + "': ", 0), 0u)
      << listed.err;
  EXPECT_EQ(listed.err.find('\n'), listed.err.size() - 1) << listed.err;
}

// Bytes flipped at random across the descriptors and folder records, where
// every size and offset the readers follow is kept: each image lists, is
// damaged or is no image, and never brings the lister down.
TEST_F(DiscImageTest, CorruptedImagesNeverCrashTheLister) {
  const std::vector<std::string> entries = {"a.txt", "Music/Live/x.mp3", "Видео/клип.avi",
                                            "Deep/er/and/deeper/still.txt"};
  struct Source {
    ImageKind kind;
    long metadata_end;  // the sectors the corruption falls in
  };
  const Source sources[] = {{ImageKind::kRockRidgeJoliet, 64 * kSector},
                            {ImageKind::kUdfBridge, 300 * kSector}};
  std::uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  int label = 0;
  for (const Source& source : sources) {
    const std::string original = scratch_.Path("original" + std::to_string(label) + ".iso");
    Make(source.kind, entries, "Corrupt" + std::to_string(label++), original);
    const std::string bytes = ReadFile(original);
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(source.metadata_end));
    for (int variant = 0; variant < 25; ++variant) {
      std::string corrupt = bytes;
      for (int flip = 0; flip < 40; ++flip)
        corrupt[kPrimaryDescriptor + next() % (source.metadata_end - kPrimaryDescriptor)] =
            static_cast<char>(next());
      const std::string image = scratch_.Path("corrupt.iso");
      std::ofstream(image, std::ios::binary | std::ios::trunc) << corrupt;
      const Outcome listed = List({"-L", "255"}, image);
      SCOPED_TRACE(::testing::Message() << "variant " << variant << ": " << listed.err);
      // A sanitizer's report also ends a run with status 1, but never after
      // the lister's own last word.
      switch (listed.status) {
        case 0: EXPECT_EQ(listed.err.find("tamberlo-list"), std::string::npos); break;
        case 1: EXPECT_TRUE(listed.err.ends_with("\n") &&
                            listed.err.find("tamberlo-list: damaged disc image") !=
                                std::string::npos &&
                            listed.err.find("Sanitizer") == std::string::npos);
          break;
        case 2: EXPECT_NE(listed.err.find("tamberlo-list: not an existing folder or disc image"),
                          std::string::npos);
          break;
        default: ADD_FAILURE() << "status " << listed.status;
      }
    }
  }
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

/// Points the file identifier of every folder named in loops at the file
/// entry of the folder named target, so that those folders are target
/// itself, each inside itself; the descriptors stay valid.
void MakeUdfLoop(std::string& image, const std::string& target,
                 const std::vector<std::string>& loops) {
  constexpr std::size_t kFidTag = 257, kLbnAt = 24, kNameSizeAt = 19, kUseSizeAt = 36;
  auto fid_named = [&image](std::size_t at, const std::string& name) {
    const std::size_t name_at = 38 + (static_cast<unsigned char>(image[at + kUseSizeAt]) |
                                      static_cast<unsigned char>(image[at + kUseSizeAt + 1]) << 8);
    // A d-string of 8-bit characters: the compression ID 8, then the name.
    return (static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8) ==
               kFidTag &&
           static_cast<unsigned char>(image[at + kNameSizeAt]) == name.size() + 1 &&
           image.compare(at + name_at, name.size() + 1, '\x08' + name) == 0;
  };
  std::vector<std::size_t> found_at;
  std::uint32_t target_lbn = 0;
  for (std::size_t at = 0; at + 64 < image.size(); at += 4) {
    if (fid_named(at, target)) target_lbn = Le32(image, at + kLbnAt);
    for (const std::string& loop : loops)
      if (fid_named(at, loop)) found_at.push_back(at);
  }
  ASSERT_NE(target_lbn, 0u);
  ASSERT_EQ(found_at.size(), loops.size());
  for (const std::size_t at : found_at) {
    for (int i = 0; i < 4; ++i) image[at + kLbnAt + i] = static_cast<char>(target_lbn >> (8 * i));
    ResealUdfDescriptor(image, at);
  }
}

// Folders that hold themselves make an endless tree, the more so in an image
// whose size promises room for any number of entries (a sparse file): the
// read stops at what the folders read can hold, lists it, and says so.
TEST_F(DiscImageTest, FoldersThatHoldThemselvesEndInADamagedListing) {
  const std::string made = scratch_.Path("made.iso");
  Make(ImageKind::kUdfBridge, {"Loop/Inner/", "Loop/Side/"}, "Loops", made);
  std::string bytes = ReadFile(made);
  MakeUdfLoop(bytes, "Loop", {"Inner", "Side"});
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    const std::string image = scratch_.Path("loop.iso");
    std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
    if (sparse) {
      ASSERT_EQ(truncate(image.c_str(), 4LL << 30), 0);
    }
    const Outcome listed = RunProgram("timeout", {"60", TAMBERLO_LIST_EXE, "-L", "3", image},
                                      scratch_.Path("out"), scratch_.Path("err"));
    EXPECT_EQ(listed.status, 1);
    // How far down the loop the read went before it stopped is the reader's
    // business; the first folders of the listing are there, and it is whole.
    EXPECT_TRUE(listed.out.starts_with("LOOPS\r\nLOOP\r\nINNER\r\nINNER\r\n")) << listed.out;
    EXPECT_TRUE(listed.out.ends_with("\n\r\r\n\n\r\r\n\n\r\r\n")) << listed.out;
    EXPECT_EQ(listed.err, "tamberlo-list: damaged disc image '" + image +
                              "': folders hold more entries than the image has room for\n");
  }
}

// UDF keeps each entry's size and time in its file entry, the time as a
// local time with its offset from UTC: files and folders list them in JSON
// as the folder the image was made from does.
TEST_F(DiscImageTest, UdfSizesAndTimesAreTheStoredOnes) {
  const std::vector<std::string> entries = {"a.txt", "Music/Live/concert.mp3", "Empty/"};
  for (const std::string& entry : entries) trees_.Add("Timed/" + entry);
  std::ofstream(trees_.Path("Timed/a.txt")) << "twelve bytes";
  struct Timed {
    const char* path;
    std::int64_t mtime;
    const char* shown;
  };
  const Timed times[] = {
      {"Timed/a.txt", 981173106, "2001-02-03T04:05:06Z"},
      {"Timed/Music/Live/concert.mp3", 1700000000, "2023-11-14T22:13:20Z"},
      {"Timed/Music/Live", 1000000000, "2001-09-09T01:46:40Z"},
      {"Timed/Music", 1234567890, "2009-02-13T23:31:30Z"},
      {"Timed/Empty", 946684800, "2000-01-01T00:00:00Z"},
  };
  for (const Timed& timed : times) {
    const timespec both[2] = {{timed.mtime, 0}, {timed.mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, trees_.Path(timed.path).c_str(), both, 0), 0);
  }
  // Made where the clock runs 5½ hours ahead of UTC, so that the times are
  // stored with that offset.
  const std::string image = scratch_.Path("timed.iso");
  const char* zone = getenv("TZ");
  const std::string was = zone == nullptr ? "" : zone;
  setenv("TZ", "IST-5:30", 1);
  MakeImage(ImageKind::kUdfBridge, trees_.Path("Timed"), "Timed", image);
  if (zone == nullptr) unsetenv("TZ"); else setenv("TZ", was.c_str(), 1);
  const Outcome listed = List({"--format", "json", "-L", "4"}, image);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("\"name\":\"a.txt\",\"size\":12,\"time\":\"2001-02-03T04:05:06Z\""),
            std::string::npos)
      << listed.out;
  for (const Timed& timed : times) {
    const std::string name = std::string(timed.path).substr(std::string(timed.path).rfind('/') + 1);
    const std::size_t at = listed.out.find("\"name\":\"" + name + "\",\"size\":");
    ASSERT_NE(at, std::string::npos) << name << "\n" << listed.out;
    const std::string shown = std::string("\"time\":\"") + timed.shown + "\"";
    EXPECT_EQ(listed.out.substr(listed.out.find("\"time\":", at), shown.size()), shown) << name;
  }
}

// A UDF name past the Basic Multilingual Plane comes from libudfread as two
// encoded UTF-16 halves; it is listed as the one UTF-8 character it is.
TEST_F(DiscImageTest, UdfNamesPastTheBasicPlaneAreUtf8) {
  const std::string made = scratch_.Path("made.iso");
  Make(ImageKind::kUdfBridge, {"ЖЖ.txt"}, "Wide", made);
  std::string bytes = ReadFile(made);
  // The 16-bit d-string "ЖЖ.txt" becomes "😀.txt": the same bytes' room.
  const std::string stored("\x10\x04\x16\x04\x16\x00.\x00t\x00x\x00t", 13);
  std::size_t at = bytes.find(stored);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 1, 4, std::string("\xD8\x3D\xDE\x00", 4));
  // The name's file identifier starts 38 bytes and its use field before it.
  std::size_t fid = at - 38;
  while (fid > 0 && !(bytes[fid] == '\x01' && bytes[fid + 1] == '\x01')) --fid;
  ResealUdfDescriptor(bytes, fid);
  const std::string image = scratch_.Path("wide.iso");
  std::ofstream(image, std::ios::binary) << bytes;
  const Outcome listed = List({"-k"}, image);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "WIDE\r\n\xF0\x9F\x98\x80.txt\r\n\n\r\r\n");
}

// Joliet names keep the code points stored: a decomposed accent stays
// decomposed, as the mounted disc shows it.
TEST_F(DiscImageTest, JolietNamesKeepTheirCodePoints) {
  const std::string decomposed = "Cafe\xCC\x81.txt", composed = "Caf\xC3\xA9.txt";
  const std::string image = scratch_.Path("joliet.iso");
  Make(ImageKind::kJolietOnly, {decomposed, composed + "2"}, "Forms", image);
  const Outcome listed = List({"-k"}, image);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, List({"-k"}, trees_.Path("Forms")).out);
  EXPECT_NE(listed.out.find(decomposed), std::string::npos) << listed.out;
}

TEST(DiscNameTest, NamesLoseOnlyTheirSlashesAndNulBytes) {
  struct Row {
    std::string stored, name;
  };
  const Row rows[] = {
      {"AC/DC", "AC_DC"},
      {std::string("a\0b", 3), "a_b"},
      {"\xFF\x01\t кот", "\xFF\x01\t кот"},  // kept as stored
  };
  for (const Row& row : rows) EXPECT_EQ(DiscName(row.stored), row.name);
  const Row modified[] = {
      {"\xED\xA0\xBD\xED\xB8\x80!", "\xF0\x9F\x98\x80!"},  // two halves: one character
      {"a\xC0\x80" "b/c", "a_b_c"},                           // NUL as C0 80
      {"\xED\xA0\xBDx", "\xED\xA0\xBDx"},                     // a lone half stays
      {"Диск", "Диск"},
  };
  for (const Row& row : modified) EXPECT_EQ(DiscNameFromModifiedUtf8(row.stored), row.name);
}

TEST(UdfFileEntryTest, TimesAreUtcAfterTheirStoredOffset) {
  // Type 1 (local time) and a 12-bit offset in minutes, then the fields.
  auto stamp = [](int offset, int year, int month, int day, int hour, int minute, int second) {
    const unsigned type_and_zone = 0x1000 | (static_cast<unsigned>(offset) & 0xFFF);
    return std::string{static_cast<char>(type_and_zone & 0xFF), static_cast<char>(type_and_zone >> 8),
                       static_cast<char>(year & 0xFF),          static_cast<char>(year >> 8),
                       static_cast<char>(month),                static_cast<char>(day),
                       static_cast<char>(hour),                 static_cast<char>(minute),
                       static_cast<char>(second),               '\0', '\0', '\0'};
  };
  struct Row {
    std::string stamp;
    std::optional<std::int64_t> utc;
  };
  const Row rows[] = {
      {stamp(0, 2001, 2, 3, 4, 5, 6), 981173106},
      {stamp(330, 2001, 2, 3, 9, 35, 6), 981173106},    // 5½ hours east
      {stamp(-300, 2001, 2, 2, 23, 5, 6), 981173106},   // 5 hours west
      {stamp(-2047, 2001, 2, 3, 4, 5, 6), 981173106},   // no offset given: UTC
      {stamp(0, 1969, 12, 31, 23, 59, 59), -1},
      {stamp(0, 2001, 13, 3, 4, 5, 6), std::nullopt},
      {stamp(0, 2001, 2, 0, 4, 5, 6), std::nullopt},
      {stamp(0, 2001, 2, 3, 24, 5, 6), std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(UdfTimeToUtc(reinterpret_cast<const unsigned char*>(row.stamp.data())), row.utc)
        << ::testing::PrintToString(row.stamp);
  }
}

TEST(VolumeDescriptorsTest, JolietTextBecomesUtf8) {
  struct Row {
    std::string utf16be;
    std::string utf8;
  };
  const Row rows[] = {
      {std::string("\0A\0b", 4), "Ab"},
      {"\x04\x14\x04\x38\x04\x41\x04\x3A", "Диск"},
      {std::string("\xD8\x3D\xDC\xBF", 4), "\xF0\x9F\x92\xBF"},        // a pair
      {std::string("\xDC\x00\0x", 4), "\xEF\xBF\xBDx"},                  // lone low half
      {std::string("\0a\0\0\0b", 6), "a"},                               // ends at zero
      {std::string("\0a\0", 3), "a"},                                    // odd byte dropped
  };
  for (const Row& row : rows) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.utf16be.data());
    EXPECT_EQ(Utf16BeToUtf8(bytes, row.utf16be.size()), row.utf8);
  }
}

TEST(VolumeDescriptorsTest, LabelPrefersJolietMadeWholeFromThePrimary) {
  struct Row {
    std::string primary, joliet, label;
  };
  const Row rows[] = {
      {"MY_DISC", "", "MY_DISC"},
      {"MY_DISC", "My Disc", "My Disc"},
      {"____", "Диск", "Диск"},
      {"A_RATHER_LONG_VOLUME_LABEL", "A_RATHER_LONG_VO", "A_RATHER_LONG_VOLUME_LABEL"},
  };
  for (const Row& row : rows) {
    VolumeDescriptors descriptors;
    descriptors.iso_label = row.primary;
    descriptors.joliet_label = row.joliet;
    EXPECT_EQ(IsoVolumeLabel(descriptors), row.label);
  }
}

TEST(DiscTreeTest, FoldersOnTheWayAreMadeOnceAndKeepTheirPlace) {
  DiscTree tree;
  tree.Add({"a", "b", "f.txt"}, false);
  tree.Add({"a"}, true);
  tree.Add({"a", "b"}, true);
  tree.Add({"a", "g.txt"}, false);
  tree.Add({"z"}, true);
  auto names = [&tree](std::string_view folder) {
    std::vector<std::pair<std::string, bool>> entries;
    for (const GivenEntry& entry : *tree.Folder(folder))
      entries.emplace_back(std::string(entry.name), entry.folder);
    return entries;
  };
  using Entries = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(names(""), (Entries{{"a", true}, {"z", true}}));
  EXPECT_EQ(names("a"), (Entries{{"b", true}, {"g.txt", false}}));
  EXPECT_EQ(names("a/b"), (Entries{{"f.txt", false}}));
  EXPECT_EQ(names("z"), Entries{});
  EXPECT_EQ(tree.Folder("a/b/f.txt"), nullptr);
  EXPECT_EQ(tree.Folder("missing"), nullptr);
  EXPECT_EQ(tree.EntryCount(), 5u);
}

}  // namespace
}  // namespace tamberlo
