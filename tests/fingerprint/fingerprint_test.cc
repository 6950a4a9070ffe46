// Fingerprints of real folder trees and of real images made from them, each
// equal to sha256sum's digest of the original file; an image's files read in
// the order of their sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "disc_image/image_file_extents.h"
#include "fingerprint/fingerprint.h"
#include "fingerprint/physical_order.h"
#include "tests/core/cd_images.h"
#include "tests/core/disc_images.h"
#include "tests/core/temp_tree.h"
#include "tests/fingerprint/sha256sum.h"

namespace tamberlo {
namespace {

// Sizes round the sector and the read buffer, folders a few deep.
const std::vector<std::pair<std::string, std::size_t>> kFiles = {
    {"empty", 0},           {"one", 1},
    {"a/sector", 2048},     {"a/sector+1", 2049},
    {"a/b/big", 3u << 20},  {"a/b/big+7", (1u << 20) + 7},
    {"Музыка/песня.flac", 70000}, {"z", 5000},
};

// The tree of kFiles under root/disc, and sha256sum's digest of each.
std::map<std::string, std::string> MakeDisc(const TempTree& root) {
  std::vector<std::string> paths;
  unsigned seed = 1;
  // Each file gets its own seed, so files of one tree differ in content and a digest given to the
  // wrong file shows up.
  for (const auto& [name, size] : kFiles) {
    paths.push_back(root.Path("disc/" + name));
    WriteMadeUpFile(paths.back(), size, seed++);
  }
  const std::vector<std::string> sums = Sha256sums(paths);
  std::map<std::string, std::string> digests;
  // Sha256sums keeps the order of its input and returns one entry per path, so the same index
  // serves both lists.
  for (std::size_t i = 0; i < kFiles.size(); ++i) digests[kFiles[i].first] = sums[i];
  return digests;
}

TEST(Fingerprint, FolderFilesEqualSha256sum) {
  TempTree root;
  const std::map<std::string, std::string> digests = MakeDisc(root);
  root.Fifo("disc/fifo");
  std::vector<std::string> paths;
  for (const auto& [name, size] : kFiles) paths.push_back(root.Path("disc/" + name));
  // Four paths that cannot be read as files: a missing one, a folder, a FIFO and a path that goes
  // through a regular file. Their order is the order of the errors list below.
  paths.insert(paths.end(), {root.Path("disc/gone"), root.Path("disc/a"), root.Path("disc/fifo"),
                             root.Path("disc/one/under")});
  std::size_t reports = 0;
  FingerprintOptions options;
  options.progress = [&reports](const FingerprintProgress&) { ++reports; };
  const FingerprintOutcome outcome = FingerprintFiles(paths, options);
  ASSERT_EQ(outcome.files.size(), paths.size());
  EXPECT_FALSE(outcome.stopped);
  EXPECT_GE(reports, 1u);
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    SCOPED_TRACE(kFiles[i].first);
    EXPECT_EQ(outcome.files[i].path, paths[i]);
    EXPECT_EQ(outcome.files[i].state, FileDigest::State::kRead);
    EXPECT_EQ(outcome.files[i].size, kFiles[i].second);
    EXPECT_EQ(outcome.files[i].digest.Hex(), digests.at(kFiles[i].first));
  }
  // What is no readable file is said so, and a FIFO does not hang the read.
  const std::vector<int> errors{ENOENT, EISDIR, EINVAL, ENOTDIR};
  // The outcome keeps the order of the input, so the bad paths start right after the kFiles.size()
  // good ones.
  for (std::size_t i = 0; i < errors.size(); ++i) {
    const FileDigest& file = outcome.files[kFiles.size() + i];
    EXPECT_EQ(file.state, FileDigest::State::kUnreadable) << file.path;
    EXPECT_EQ(file.error, errors[i]) << file.path;
  }
}

TEST(Fingerprint, OtherDigestsAreTheToolsOwn) {
  const TempTree root;
  WriteBytes(root.Path("hello"), "hello\n");
  // The expected values are the digests of the six bytes of "hello" and its line break, written
  // out here so that no further tool has to be installed.
  const std::vector<std::pair<DigestKind, const char*>> kinds = {
      {DigestKind::kMd5, "b1946ac92492d2347c6235b4d2611184"},
      {DigestKind::kSha1, "f572d396fae9206628714fb2ce00f72e94f2258f"},
      {DigestKind::kCrc32, "363a3020"}};
  for (const auto& [kind, hex] : kinds) {
    FingerprintOptions options;
    options.kind = kind;
    EXPECT_EQ(FingerprintFiles({root.Path("hello")}, options).files.at(0).digest.Hex(), hex);
  }
}

// Makes one image of the same tree per format and fingerprints each. Zero backward seeks shows
// that the files were read in the order of their sectors, and the digests show that this order did
// not mix up their contents.
TEST(Fingerprint, ImageFilesAreReadInSectorOrderAndEqualTheOriginals) {
  const TempTree root;
  const std::map<std::string, std::string> digests = MakeDisc(root);
  struct Made {
    const char* what;
    std::string image;
  };
  std::vector<Made> images;
  for (const auto& [kind, what] : {std::pair{ImageKind::kRockRidgeJoliet, "xorriso -R -J"},
                                   std::pair{ImageKind::kJolietOnly, "genisoimage -J"},
                                   std::pair{ImageKind::kUdfBridge, "genisoimage -udf"}}) {
    // The number of images made so far gives each its own name: disc-0.iso, disc-1.iso,
    // disc-2.iso.
    images.push_back({what, root.Path(std::string("disc-") + std::to_string(images.size()) + ".iso")});
    MakeImage(kind, root.Path("disc"), "DISC", images.back().image);
  }
  // The BIN/CUE pair is made from the first ISO image, so it has to come after the loop that
  // writes it.
  CdImage cd;
  cd.iso = images.front().image;
  images.push_back({"BIN/CUE", MakeCue(cd, root.Path(), "cd")});

  for (const Made& made : images) {
    SCOPED_TRACE(made.what);
    const Result<FingerprintOutcome, DiscImageError> outcome = FingerprintImage(made.image, {});
    ASSERT_TRUE(outcome.ok()) << DescribeInEnglish(outcome.why());
    EXPECT_EQ(outcome->backward_seeks, 0u);
    std::map<std::string, std::string> found;
    for (const FileDigest& file : outcome->files) {
      EXPECT_EQ(file.state, FileDigest::State::kRead) << file.path;
      found[file.path] = file.digest.Hex();
    }
    // Comparing whole maps checks the names too: a file that is missing, extra or listed under
    // another path fails here even if the digests that were found are right.
    EXPECT_EQ(found, digests);
  }
}

TEST(Fingerprint, CutOffImageLeavesItsLastFilesUnreadableWhereItEnds) {
  const TempTree root;
  const std::map<std::string, std::string> digests = MakeDisc(root);
  const std::string whole = root.Path("whole.iso"), cut = root.Path("cut.iso");
  MakeImage(ImageKind::kRockRidgeJoliet, root.Path("disc"), "DISC", whole);
  // The listing comes from the whole image, whose extents tell where each file starts. The
  // expectations below are worked out from it and not from the cut copy.
  OpenedImageFiles listed = ImageFiles::Open(whole, nullptr);
  ASSERT_TRUE(listed.ok());
  // Stays 0 if the listing has no a/b/big, which the assertion below then catches before the image
  // is cut at a wrong place.
  std::uint64_t big_at = 0;
  for (const ImageFile& file : (*listed)->Files())
    if (file.path == "a/b/big") big_at = file.extents.at(0).offset;
  ASSERT_GT(big_at, 0u);
  // The image ends a sector past big's first large read.
  constexpr std::uint64_t kKept = (1u << 20) + 2048;
  std::filesystem::copy_file(whole, cut);
  std::filesystem::resize_file(cut, big_at + kKept);

  const Result<FingerprintOutcome, DiscImageError> outcome = FingerprintImage(cut, {});
  ASSERT_TRUE(outcome.ok()) << DescribeInEnglish(outcome.why());
  for (const FileDigest& file : outcome->files) {
    SCOPED_TRACE(file.path);
    const auto& listed_file = *std::find_if((*listed)->Files().begin(), (*listed)->Files().end(),
                                            [&file](const ImageFile& f) { return f.path == file.path; });
    // Files without extents need no data from the image, and files that start before big also end
    // before it, so both survive the cut. Big itself and the files placed after it run past the
    // new end.
    if (listed_file.extents.empty() || listed_file.extents[0].offset < big_at) {
      EXPECT_EQ(file.state, FileDigest::State::kRead);
      EXPECT_EQ(file.digest.Hex(), digests.at(file.path));
    } else {
      EXPECT_EQ(file.state, FileDigest::State::kUnreadable);
      EXPECT_EQ(file.error, ENODATA);
      if (file.path == "a/b/big") {
        // Counted from the start of the file, not of the image: 1050624, the number of its bytes
        // that are still there.
        EXPECT_EQ(file.failed_at, kKept);
      }
    }
  }
}

TEST(Fingerprint, FilesAreReadByPlaceAndUnplacedOnesStayBesideTheirWalkNeighbour) {
  using Order = std::vector<std::size_t>;
  // With no place known at all, the order of the walk stays.
  EXPECT_EQ(ReadingOrder({-1, -1, -1}), (Order{0, 1, 2}));
  // The placed files sort as 100, 200, 300, which is 1, 3, 0. File 2 has no place and follows file
  // 1, its neighbour before it in the walk, which gives 1, 2, 3, 0.
  EXPECT_EQ(ReadingOrder({300, 100, -1, 200}), (Order{1, 2, 3, 0}));
  // File 0 has no place and no neighbour before it, so it stays first; then come place 10 and
  // place 50, files 2 and 1.
  EXPECT_EQ(ReadingOrder({-1, 50, 10}), (Order{0, 2, 1}));
}

TEST(Fingerprint, NoImageIsSaidSo) {
  const TempTree root;
  // 100000 bytes reach past byte 32768, where the volume descriptors of an ISO 9660 image begin,
  // so the file is refused for its content and not for being too short.
  WriteBytes(root.Path("text.iso"), std::string(100000, 'x'));
  const Result<FingerprintOutcome, DiscImageError> outcome = FingerprintImage(root.Path("text.iso"), {});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.why().kind, DiscImageError::Kind::kNotAnImage);
  // A missing file has a kind of its own, so the user can be told it apart from a file that is no
  // image.
  EXPECT_EQ(FingerprintImage(root.Path("gone.iso"), {}).why().kind, DiscImageError::Kind::kCannotOpen);
}

}  // namespace
}  // namespace tamberlo
