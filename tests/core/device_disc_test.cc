// A disc read from its block device: the drive's answers (no disc, audio
// tracks, CD-Text, a last session) come through the seam a test fills in,
// over image files standing in for the device's bytes. tests/media/ reads
// real loop devices.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "disc_image/block_device.h"
#include "disc_image/cd_text.h"
#include "disc_image/device_disc.h"
#include "tests/core/disc_images.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

// Hand-built CD-Text packs go straight to ParseCdText, and device names go to HasDriveName. The
// fixture's tests write a plain file, describe the drive with a DriveToc, and pass both to
// OpenDeviceDisc through a reader made by Answer. The outcome is then checked as a label and
// top-level names, or as the error and its English sentence. The rows pair drive answers with
// bytes that would lead elsewhere on their own, which shows which of the two decides.
constexpr std::size_t kSector = 2048;

// One CD-Text pack: type, track, 12 bytes of text (zero-padded), no CRC.
std::string Pack(unsigned char type, int track, std::string text, unsigned char block = 0) {
  // Pads a short text and cuts a longer one, so a pack is 4 + 12 + 2 = 18 bytes whatever the text.
  text.resize(12, '\0');
  std::string pack;
  pack += static_cast<char>(type);
  pack += static_cast<char>(track);
  pack += '\0';
  // The block number sits above the low four bits: block 1 is stored as 0x10.
  pack += static_cast<char>(block << 4);
  pack += text;
  pack += std::string(2, '\0');
  return pack;
}

// The packs of one type for texts starting at track first: their bytes
// zero-separated and cut into 12-byte payloads, as a disc stores them.
std::string Packs(unsigned char type, int first, const std::vector<std::string>& texts) {
  std::string stream;
  for (const std::string& text : texts) stream += text + '\0';
  std::string packs;
  // Each pack carries first as its track, even where its payload begins inside a later text. With
  // "Best Of" and "Intro" the first payload is "Best Of", a zero and "Intr", and the second starts
  // with "o" under the same track number. Later tracks are therefore found by counting the zero
  // bytes.
  for (std::size_t at = 0; at < stream.size(); at += 12) packs += Pack(type, first, stream.substr(at, 12));
  return packs;
}

TEST(CdTextTest, ReadsTitlesAndPerformersOfTheDiscAndItsTracks) {
  // Text 0 belongs to the disc and text n to track n. The byte E9 is Latin-1 and must come out as
  // the two UTF-8 bytes C3 A9.
  const std::string packs = Packs(0x80, 0, {"Best Of", "Intro", "\t", "Caf\xe9 long title here"}) +
                            Packs(0x81, 0, {"Band", "Band", "Guest"});
  const CdText text = ParseCdText(packs);
  EXPECT_EQ(text.title, "Best Of");
  EXPECT_EQ(text.performer, "Band");
  EXPECT_EQ(text.track_titles[1], "Intro");
  EXPECT_EQ(text.track_titles[2], "Intro");  // a tab repeats the text before
  EXPECT_EQ(text.track_titles[3], "Caf\xc3\xa9 long title here");
  EXPECT_EQ(text.track_performers[2], "Guest");
  EXPECT_EQ(text.track_titles[4], "");
}

TEST(CdTextTest, UntrustedPacksGiveBoundedCleanTextOrNone) {
  struct Row {
    const char* what;
    std::string packs;
    std::string title;
  };
  // Dropping a control character leaves the rest of its escape sequence, so ESC "[2J" keeps "[2J".
  // In the double-byte row the flag is the top bit of the fourth byte, beside the block number.
  // The 5000-character text spans 417 packs and is cut to 160. The last row sets the character set
  // in a 0x8f pack, which also rules out the plain "X" title after it.
  const Row rows[] = {
      {"control characters dropped", Packs(0x80, 0, {"A\x1b[2Jb\x07"}), "A[2Jb"},
      {"a second block is not read", Pack(0x80, 0, "Other", 1), ""},
      {"double-byte text is not read", std::string(1, '\x80') + '\0' + '\0' + '\x80' + "XY" +
                                           std::string(12, '\0'), ""},
      {"a cut pack is ignored", Packs(0x80, 0, {"Whole"}) + "\x80\x00\x00", "Whole"},
      {"endless text is cut", Packs(0x80, 0, {std::string(5000, 'x')}), std::string(160, 'x')},
      {"a track past 99 is dropped", Packs(0x80, 120, {"Far"}), ""},
      {"Japanese text is not read", Pack(0x8f, 0, std::string(1, '\x80')) + Packs(0x80, 0, {"X"}), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ParseCdText(row.packs).title, row.title);
  }
}

TEST(DriveNameTest, PickerOffersWhatDevNamesDrives) {
  // The sr names need at least one digit and nothing after the digits, while the other names must
  // match whole.
  for (const char* name : {"sr0", "sr12", "cdrom", "dvd", "cdrw", "dvdrw"}) EXPECT_TRUE(HasDriveName(name)) << name;
  for (const char* name : {"sr", "sra", "sda", "cdrom1", "loop0", "sr0.iso", ""})
    EXPECT_FALSE(HasDriveName(name)) << name;
}

class DeviceDiscTest : public ::testing::Test {
 protected:
  // The names at the top of what the disc lists, in order.
  static std::vector<std::string> TopNames(DiscImage& disc) {
    std::vector<std::string> names;
    const DiscRead read = disc.ReadFolders();
    // A tree without a top folder gives an empty list. The names are copied into strings because
    // read, which holds the tree, ends with this function.
    if (const auto* top = read.tree.Folder(""))
      for (const GivenEntry& entry : *top) names.emplace_back(entry.name);
    return names;
  }

  static DriveTocReader Answer(DriveToc toc) {
    // The reader keeps its own copy of toc, so a test may change its DriveToc afterwards and build
    // a second reader from it.
    return [toc](int) { return toc; };
  }

  std::string Image(const std::string& label) {
    trees_.Add(label + "/readme.txt");
    // The image lies beside the labelled folder, not in it, so it is not packed into itself.
    const std::string image = trees_.Path(label + ".iso");
    MakeImage(ImageKind::kRockRidgeJoliet, trees_.Path(label), label, image);
    return image;
  }

  TempTree trees_;
};

TEST_F(DeviceDiscTest, DriveWithoutADiscOrWithoutBytesHasNoDisc) {
  std::ofstream(trees_.Path("empty"));
  DriveToc no_disc;
  no_disc.status = DriveToc::Status::kNoDisc;
  const struct {
    std::string path;
    DriveToc toc;
  } rows[] = {{Image("DATA"), no_disc}, {trees_.Path("empty"), DriveToc{}}};
  for (const auto& row : rows) {
    const OpenedImage disc = OpenDeviceDisc(row.path, Answer(row.toc));
    ASSERT_FALSE(disc);
    EXPECT_EQ(disc.why().kind, DiscImageError::Kind::kCannotOpen);
    EXPECT_EQ(disc.why().code, ENOMEDIUM);
    EXPECT_EQ(DescribeDeviceInEnglish("/dev/sr0", disc.why()), "no disc in '/dev/sr0'");
  }
}

TEST_F(DeviceDiscTest, BlankDiscOrBytesWithoutAFileSystemAreNoDiscToRead) {
  // 64 sectors reach well past sector 16, where volume descriptors start, so the disc has bytes
  // but no descriptors.
  std::ofstream(trees_.Path("zeros"), std::ios::binary) << std::string(64 * kSector, '\0');
  DriveToc blank;
  // The contents were read but list no tracks, which means a blank disc even over the valid image
  // "WRITTEN".
  blank.status = DriveToc::Status::kRead;
  for (const std::string& path : {trees_.Path("zeros"), Image("WRITTEN")}) {
    const OpenedImage disc = OpenDeviceDisc(path, Answer(path == trees_.Path("zeros") ? DriveToc{} : blank));
    ASSERT_FALSE(disc);
    EXPECT_EQ(DescribeDeviceInEnglish("/dev/loop3", disc.why()),
              "the disc in '/dev/loop3' holds no ISO 9660 or UDF file system");
  }
}

TEST_F(DeviceDiscTest, AudioCdIsItsTracksNamedByCdTextOrByNumber) {
  DriveToc toc;
  toc.status = DriveToc::Status::kRead;
  toc.tracks = {{1, true}, {2, true}, {3, true}};
  // Track 2's text is empty, so it falls back to its number. Slashes become underscores, and the
  // performer appears in neither the label nor the names.
  toc.cd_text = Packs(0x80, 0, {"Live / Loud", "Opening", "", "Encore/Two"}) + Packs(0x81, 0, {"Band"});
  // The disc's bytes are never read for an audio CD.
  std::ofstream(trees_.Path("audio"));
  const OpenedImage disc = OpenDeviceDisc(trees_.Path("audio"), Answer(toc));
  // An assertion that ends the test on failure, since the lines below dereference disc.
  ASSERT_TRUE(disc);
  EXPECT_EQ((*disc)->Label(), "Live _ Loud");
  EXPECT_EQ(TopNames(**disc),
            (std::vector<std::string>{"01 - Opening.cda", "02 - Track 02.cda", "03 - Encore_Two.cda"}));
  toc.cd_text.clear();
  const OpenedImage plain = OpenDeviceDisc(trees_.Path("audio"), Answer(toc));
  ASSERT_TRUE(plain);
  EXPECT_EQ((*plain)->Label(), kAudioCdLabel);
  EXPECT_EQ(TopNames(**plain).front(), "01 - Track 01.cda");
}

TEST_F(DeviceDiscTest, MixedModeCdListsItsFilesThenItsAudioTracks) {
  DriveToc toc;
  toc.status = DriveToc::Status::kRead;
  toc.tracks = {{1, false}, {2, true}};
  const OpenedImage disc = OpenDeviceDisc(Image("GAME"), Answer(toc));
  ASSERT_TRUE(disc);
  EXPECT_EQ((*disc)->Label(), "GAME");
  // The audio track keeps its number on the disc, 02, though it is the first audio track.
  EXPECT_EQ(TopNames(**disc), (std::vector<std::string>{"readme.txt", "02 - Track 02.cda"}));
}

TEST_F(DeviceDiscTest, DiscOfSeveralSessionsIsReadFromItsLastSession) {
  // The image's descriptors moved to the start of a second session, sector
  // 16 on, pointing back into the first as a burner appending one leaves them.
  const std::string image = Image("SECOND");
  std::string bytes;
  {
    std::ifstream in(image, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Rounded up to whole sectors: 2049 bytes would make 2.
  const std::size_t session = (bytes.size() + kSector - 1) / kSector;
  const std::string descriptors = bytes.substr(16 * kSector, 16 * kSector);
  bytes.resize(session * kSector, '\0');
  // Blanks the first session's descriptors, copied just above, so a reader that looks at sector 16
  // of the whole disc finds none.
  bytes.replace(16 * kSector, 16 * kSector, std::string(16 * kSector, '\0'));
  // Sixteen empty sectors put the descriptors at session + 16. Their sector numbers still count
  // from the start of the disc, so the root folder is found in the first session.
  bytes += std::string(16 * kSector, '\0') + descriptors;
  std::ofstream(trees_.Path("sessions"), std::ios::binary) << bytes;
  DriveToc toc;
  toc.status = DriveToc::Status::kRead;
  toc.tracks = {{1, false}};
  toc.last_session = static_cast<std::uint32_t>(session);
  const OpenedImage disc = OpenDeviceDisc(trees_.Path("sessions"), Answer(toc));
  ASSERT_TRUE(disc);
  EXPECT_EQ((*disc)->Label(), "SECOND");
  EXPECT_EQ(TopNames(**disc), std::vector<std::string>{"readme.txt"});
}

}  // namespace
}  // namespace tamberlo
