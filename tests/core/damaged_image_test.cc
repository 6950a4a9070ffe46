// Hostile and damaged disc images: each is read within bounds the image
// itself sets, lists every entry whose record can be read, and ends with one
// line that says what was wrong and status 1; and the read layer's guard.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "disc_image/disc_image.h"
#include "disc_image/guarded_source.h"
#include "disc_image/rock_ridge_loops.h"
#include "disc_image/udf_label.h"
#include "tests/core/disc_images.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

constexpr std::size_t kSector = 2048;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t FindOnce(const std::string& bytes, const std::string& what) {
  const std::size_t at = bytes.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  EXPECT_EQ(bytes.find(what, at + 1), std::string::npos) << what;
  return at;
}

// A 32-bit field in both byte orders, as ISO 9660 and Rock Ridge keep them.
void SetBoth(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>(value >> (8 * i));
    bytes[at + 7 - i] = static_cast<char>(value >> (8 * i));
  }
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The offset of the first descriptor tagged tag in the UDF volume
// descriptor sequence that the anchor in block 256 points at.
std::size_t UdfDescriptor(const std::string& image, unsigned tag) {
  const std::size_t first = Le32(image, 256 * kSector + 20);
  for (std::size_t block = first; block < first + 16; ++block)
    if (static_cast<unsigned char>(image[block * kSector]) == tag) return block * kSector;
  ADD_FAILURE() << "no UDF descriptor " << tag;
  return 0;
}

// Writes text as a d-string of size bytes with 8-bit characters.
void SetDString(std::string& image, std::size_t at, std::size_t size, const std::string& text) {
  std::string field(size, '\0');
  if (!text.empty()) {
    field[0] = 8;
    field.replace(1, text.size(), text);
    field[size - 1] = static_cast<char>(text.size() + 1);
  }
  image.replace(at, size, field);
}

class DamagedImageTest : public ::testing::Test {
 protected:
  Outcome List(const std::string& image) {
    // Bounded from outside too: a hang must fail the test, not stall it.
    return RunProgram("timeout", {"60", TAMBERLO_LIST_EXE, "-L", "3", "-k", image},
                      scratch_.Path("out"), scratch_.Path("err"));
  }

  /// Lists bytes as changed by damage, written to image.
  Outcome ListDamaged(std::string bytes, const std::function<void(std::string&)>& damage,
                      const std::string& image) {
    damage(bytes);
    WriteFile(image, bytes);
    return List(image);
  }

  /// Writes the files below folder label (name -> size in bytes) and an
  /// image of them; returns the image's bytes.
  std::string Make(ImageKind kind, const std::string& label,
                   const std::vector<std::pair<std::string, std::size_t>>& files) {
    for (const auto& [name, size] : files) {
      trees_.Add(label + "/" + name);
      WriteFile(trees_.Path(label + "/" + name), std::string(size, 'x'));
    }
    const std::string image = scratch_.Path(label + ".made.iso");
    MakeImage(kind, trees_.Path(label), label, image);
    return ReadFile(image);
  }

  TempTree trees_;
  TempTree scratch_;
};

// Records that lead a reader round for ever, and an image cut short after its
// folders: the listing is the intact image's listing, and one line says what
// was wrong.
TEST_F(DamagedImageTest, HostileIsoImagesListWhatTheirRecordsHoldAndExit1) {
  const std::string intact = Make(ImageKind::kRockRidgeJoliet, "Disc",
                                  {{"d/f.txt", 6}, {"a/big.bin", 300000}, {"b/big2.bin", 300000}});
  const std::string intact_path = scratch_.Path("intact.iso");
  WriteFile(intact_path, intact);
  const Outcome expected = List(intact_path);
  ASSERT_EQ(expected.status, 0);
  ASSERT_NE(expected.out.find("big2.bin"), std::string::npos);

  struct Case {
    std::string name;
    std::function<void(std::string&)> damage;
    std::string said;
    /// The listing, when it is not the intact image's.
    std::string out;
  };
  const std::size_t cut = intact.size() / 2;
  const Case cases[] = {
      // libarchive hands back a file whose data starts at sector 0, and all
      // the entries before it, again and again.
      {"extent 0",
       [](std::string& image) { SetBoth(image, FindOnce(image, "F.TXT;1") - 33 + 2, 0); },
       "its records lead back to entries already read",
       // The entries whose data lies past sector 0 are never reached.
       "DISC\r\nA\r\n\n\r\r\nB\r\n\n\r\r\nD\r\nf.txt\r\n\n\r\r\n\n\r\r\n"},
      // The root's continuation area starts with a pointer to itself.
      {"continuation loop",
       [](std::string& image) {
         const std::size_t ce = FindOnce(image, std::string("CE\x1c\x01", 4));
         const std::uint32_t area = Le32(image, ce + 4) * kSector + Le32(image, ce + 12);
         image.replace(area, 4, std::string("CE\x1c\x01", 4));
         SetBoth(image, area + 4, area / kSector);
         SetBoth(image, area + 12, area % kSector);
         SetBoth(image, area + 20, Le32(image, ce + 20));
       },
       "its Rock Ridge records continue into themselves", {}},
      // Only file data is lost: every record is still there.
      {"cut in half", [cut](std::string& image) { image.resize(cut); },
       "the image ends " + std::to_string(intact.size() - cut) + " bytes early", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = scratch_.Path("damaged.iso");
    const Outcome listed = ListDamaged(intact, c.damage, image);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, c.out.empty() ? expected.out : c.out);
    EXPECT_EQ(listed.err, "tamberlo-list: damaged disc image '" + image + "': " + c.said + "\n");
  }
}

// A root record that claims more than the descriptor's 34 bytes for it is
// read as the 34 bytes it has, as other readers do.
TEST_F(DamagedImageTest, LongRootRecordInTheDescriptorIsRead) {
  std::string bytes = Make(ImageKind::kRockRidgeJoliet, "Root", {{"f.txt", 1}});
  ASSERT_EQ(bytes[16 * kSector + 156], 34);
  bytes[16 * kSector + 156] = 36;
  const std::string image = scratch_.Path("root.iso");
  WriteFile(image, bytes);
  const Outcome listed = List(image);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "ROOT\r\nf.txt\r\n\n\r\r\n");
}

TEST_F(DamagedImageTest, UdfHeaderIsTheLogicalVolumeIdentifierElseTheVolumeIdentifier) {
  const std::string made = Make(ImageKind::kUdfBridge, "Made", {{"f.txt", 1}});
  struct Row {
    std::string logical, volume, header;
  };
  const Row rows[] = {
      {"Desktop Label", "Volume Id", "DESKTOP LABEL"},
      {"", "Volume Id", "VOLUME ID"},
      {"A/B", "Volume Id", "A_B"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header);
    std::string bytes = made;
    const std::size_t logical = UdfDescriptor(bytes, 6);
    const std::size_t primary = UdfDescriptor(bytes, 1);
    SetDString(bytes, logical + 84, 128, row.logical);
    SetDString(bytes, primary + 24, 32, row.volume);
    ResealUdfDescriptor(bytes, logical);
    ResealUdfDescriptor(bytes, primary);
    const std::string image = scratch_.Path("label.iso");
    WriteFile(image, bytes);
    const Outcome listed = List(image);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, row.header + "\r\nf.txt\r\n\n\r\r\n");
  }
}

// The ISO 9660 twin of a damaged UDF volume is listed, with its short names,
// and the lister says so.
TEST_F(DamagedImageTest, DamagedUdfSideFallsBackToIsoNamesAndSaysSo) {
  const std::string made = Make(ImageKind::kUdfBridge, "Both", {{"A long file name.txt", 1}});
  struct Case {
    std::string name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"anchor", [](std::string& image) { image[256 * kSector + 4] ^= 0x55; }},
      {"root folder's file entry",
       [](std::string& image) {
         // The file set descriptor names the root's entry, in the partition
         // that starts where the file set descriptor's block is block 0.
         std::size_t fsd = 0;
         for (std::size_t at = 257 * kSector; at < image.size(); at += kSector)
           if (static_cast<unsigned char>(image[at]) == 0 && image[at + 1] == 1) {
             fsd = at;
             break;
           }
         ASSERT_NE(fsd, 0u);
         const std::size_t partition = fsd - Le32(image, fsd + 12) * kSector;
         image[partition + Le32(image, fsd + 404) * kSector + 4] ^= 0x55;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = scratch_.Path("half.iso");
    const Outcome listed = ListDamaged(made, c.damage, image);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "BOTH\r\nA_LONG_F.TXT\r\n\n\r\r\n");
    EXPECT_TRUE(listed.err.ends_with(
        "tamberlo-list: damaged disc image '" + image +
        "': its UDF volume cannot be read, the ISO 9660 names are listed\n"))
        << listed.err;
  }
}

// An image in memory, for the guard.
class Bytes : public ImageSource {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::int64_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= bytes_.size()) return 0;
    n = std::min<std::size_t>(n, bytes_.size() - offset);
    std::memcpy(buf, bytes_.data() + offset, n);
    return static_cast<std::int64_t>(n);
  }

 private:
  std::string bytes_;
};

TEST(GuardedSourceTest, ReadsZerosUpToTheDeclaredSizeAndFailsPastItsBudgetOrAStop) {
  Bytes file(std::string(4 * kSector, 'a'));
  GuardedSource guard(file, 6 * kSector);
  EXPECT_EQ(guard.Size(), 6 * kSector);
  EXPECT_EQ(guard.MissingBytes(), 2 * kSector);
  std::string buffer(2 * kSector, '?');
  // Across the file's end: its bytes, then zeros; past the declared size:
  // nothing.
  ASSERT_EQ(guard.ReadAt(3 * kSector, buffer.data(), buffer.size()), 2 * 2048);
  EXPECT_EQ(buffer, std::string(kSector, 'a') + std::string(kSector, '\0'));
  EXPECT_EQ(guard.ReadAt(6 * kSector, buffer.data(), buffer.size()), 0);
  // Re-reading a sector adds no sector read.
  ASSERT_EQ(guard.ReadAt(3 * kSector, buffer.data(), 10), 10);
  EXPECT_EQ(guard.DistinctBytesRead(), kSector);

  // Read round and round, the budget runs out, and every read then fails.
  GuardedSource looped(file, 0);
  std::int64_t got = 0;
  std::uint64_t total = 0;
  while ((got = looped.ReadAt(0, buffer.data(), buffer.size())) > 0) total += got;
  EXPECT_EQ(got, -1);
  EXPECT_TRUE(looped.OverBudget());
  EXPECT_LE(total, looped.Budget());
  EXPECT_GT(total + buffer.size(), looped.Budget());
  EXPECT_EQ(looped.ReadAt(0, buffer.data(), 1), -1);

  GuardedSource stopped(file, 0);
  std::atomic<bool> stop{false};
  stopped.WatchStop(&stop);
  EXPECT_EQ(stopped.ReadAt(0, buffer.data(), 10), 10);
  stop = true;
  errno = 0;
  EXPECT_EQ(stopped.ReadAt(0, buffer.data(), 10), -1);
  EXPECT_EQ(errno, ECANCELED);
  EXPECT_FALSE(stopped.OverBudget());
}

TEST(RockRidgeLoopsTest, OnlyPointersIntoTheirOwnBlockAreDefused) {
  auto entry = [](std::uint32_t block) {
    std::string bytes("CE\x1c\x01", 4);
    bytes.resize(28, '\0');
    SetBoth(bytes, 4, block);
    return bytes;
  };
  struct Row {
    std::string name;
    std::uint32_t points_to;
    std::uint64_t read_at;  // where the bytes were read
    std::size_t defused;
  };
  const Row rows[] = {
      {"own block", 7, 7 * kSector, 1},
      {"own block, read from mid-block", 7, 7 * kSector + 100, 1},
      {"next block", 8, 7 * kSector, 0},
      {"earlier block", 6, 7 * kSector, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string bytes = "NM\x05\x01x" + entry(row.points_to) + "PX";
    const std::string before = bytes;
    EXPECT_EQ(DefuseContinuationLoops(reinterpret_cast<unsigned char*>(bytes.data()),
                                      bytes.size(), row.read_at),
              row.defused);
    // A defused entry keeps its size, so the entries after it still read.
    EXPECT_EQ(bytes.substr(7), before.substr(7));
    EXPECT_EQ(bytes.substr(5, 2), row.defused ? "XX" : "CE");
  }
  // Fields whose two byte orders disagree make no entry.
  std::string torn = entry(7);
  torn[4] = 9;
  EXPECT_EQ(DefuseContinuationLoops(reinterpret_cast<unsigned char*>(torn.data()), torn.size(),
                                    7 * kSector),
            0u);
}

TEST(UdfLabelTest, DStringsOfBothWidthsBecomeUtf8) {
  struct Row {
    std::string field, text;
  };
  const Row rows[] = {
      {std::string("\x08" "Disc  \0\x07", 9), "Disc"},
      {std::string("\x08\xC4" "r\0\0\x03", 6), "\xC3\x84r"},                 // Latin-1
      {std::string("\x10\x04\x14\x04\x38\0\0\x05", 8), "\xD0\x94\xD0\xB8"},  // UCS-2
      {std::string("\x08" "ab\x09", 4), ""},                                // count too big
      {std::string("\x07" "ab\x03", 4), ""},                                // unknown width
  };
  for (const Row& row : rows) {
    const auto* field = reinterpret_cast<const unsigned char*>(row.field.data());
    EXPECT_EQ(UdfDStringToUtf8(field, row.field.size()), row.text);
  }
}

// A stop asked before the read begins ends it at its first step: nothing
// read, no damage claimed.
TEST_F(DamagedImageTest, StopAskedEndsTheReadWithoutDamage) {
  for (const ImageKind kind : {ImageKind::kRockRidgeJoliet, ImageKind::kUdfBridge}) {
    const std::string label = kind == ImageKind::kUdfBridge ? "Udf" : "Iso";
    SCOPED_TRACE(label);
    const std::string image = scratch_.Path(label + ".iso");
    WriteFile(image, Make(kind, label, {{"a/b.txt", 1}, {"c.txt", 1}}));
    for (const bool stop_asked : {false, true}) {
      OpenedImage opened = DiscImage::Open(image);
      ASSERT_TRUE(opened);
      std::unique_ptr<DiscImage> disc = std::move(*opened);
      const std::atomic<bool> stop{stop_asked};
      const DiscRead read = disc->ReadFolders(false, &stop);
      EXPECT_EQ(read.stopped, stop_asked);
      EXPECT_FALSE(read.damage.Any());
      EXPECT_EQ(read.tree.EntryCount(), stop_asked ? 0u : 3u);
    }
  }
}

}  // namespace
}  // namespace tamberlo
