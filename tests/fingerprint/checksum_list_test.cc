// Checksum lists read as md5sum -c and cksfv read them, checked against real
// files: each line's verdict, and the malformed lines by number.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "fingerprint/checksum_check.h"
#include "tests/core/cd_images.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

using Kind = ChecksumVerdict::Kind;

struct ListCase {
  const char* list_name;
  std::string text;
  /// Line and verdict of each entry, in order.
  std::vector<std::pair<std::size_t, Kind>> verdicts;
  std::vector<std::size_t> malformed;
};

// "hello\n" and "other\n": md5, sha256 and CRC32 as md5sum, sha256sum and
// cksfv print them.
constexpr char kHelloMd5[] = "b1946ac92492d2347c6235b4d2611184";
constexpr char kHelloSha256[] = "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03";
constexpr char kHelloSha1[] = "f572d396fae9206628714fb2ce00f72e94f2258f";

std::string Md5Line(const std::string& rest) { return std::string(kHelloMd5) + rest + "\n"; }

const std::vector<ListCase>& Cases() {
  static const std::vector<ListCase> cases = {
      {"MD5SUMS",
       Md5Line("  hello.txt") +                        // 1 text mode
           Md5Line(" *two words.txt") +                // 2 binary mode
           Md5Line("  other.txt") +                    // 3 another file's digest
           "not a checksum line\n"                     // 4
           "# a comment\n" +                           // 5
           Md5Line("  gone.txt") +                     // 6
           "\\" + Md5Line("  back\\\\slash") +         // 7 escaped backslash
           "\\" + Md5Line("  new\\nline") +            // 8 escaped newline
           "MD5 (hello.txt) = " + kHelloMd5 + "\n" +   // 9 tagged
           std::string(kHelloMd5, 31) + "  short\n" +  // 10 a digit short
           "\\" + Md5Line("  bad\\qescape") +          // 11
           "\n" +                                      // 12
           Md5Line("  hello.txt\r"),                   // 13 written on Windows
       {{1, Kind::kSame}, {2, Kind::kSame}, {3, Kind::kDiffers}, {6, Kind::kMissing},
        {7, Kind::kSame}, {8, Kind::kSame}, {9, Kind::kSame}, {13, Kind::kSame}},
       {4, 10, 11}},
      {"disc.sfv",
       "; made by a ripper\n"
       "hello.txt 363a3020\n"
       "two words.txt 363A3020\n"
       "other.txt 363a3020\n"
       "gone.txt 363a3020\n"
       "hello.txt\n"
       "hello.txt 363a30zz\n"
       "other.txt 09607e6e\n",
       {{2, Kind::kSame}, {3, Kind::kSame}, {4, Kind::kDiffers}, {5, Kind::kMissing}, {8, Kind::kSame}},
       {6, 7}},
      {"SHA256SUMS",
       std::string(kHelloSha256) + "  hello.txt\n" + kHelloSha1 + "  hello.txt\n" + "SHA256 (other.txt) = " +
           kHelloSha256 + "\n" + kHelloSha256 + "  hello.txt/under\n",
       {{1, Kind::kSame}, {3, Kind::kDiffers}, {4, Kind::kMissing}},
       {2}},
      {"hello.sha1", std::string(kHelloSha1) + " *hello.txt\n", {{1, Kind::kSame}}, {}},
  };
  return cases;
}

TEST(ChecksumList, LinesAreReadAndCheckedAsTheToolsDo) {
  const TempTree disc;
  for (const char* name : {"hello.txt", "two words.txt", "back\\slash", "new\nline"})
    WriteBytes(disc.Path(name), "hello\n");
  WriteBytes(disc.Path("other.txt"), "other\n");
  for (const ListCase& list : Cases()) {
    SCOPED_TRACE(list.list_name);
    WriteBytes(disc.Path(list.list_name), list.text);
    const Result<ChecksumCheck, int> check = CheckChecksumFile(disc.Path(list.list_name), {});
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check->malformed, list.malformed);
    std::vector<std::pair<std::size_t, Kind>> verdicts;
    for (const ChecksumVerdict& verdict : check->verdicts) verdicts.emplace_back(verdict.line, verdict.kind);
    EXPECT_EQ(verdicts, list.verdicts);
  }
}

TEST(ChecksumList, EscapedNamesAreUndone) {
  const ChecksumList list = ParseChecksumList(
      "\\" + Md5Line("  back\\\\slash") + "\\" + Md5Line(" *new\\nline") + Md5Line("  plain\\name"),
      DigestKind::kMd5);
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].name, "back\\slash");
  EXPECT_EQ(list.entries[1].name, "new\nline");
  // Without the leading backslash a name is as written.
  EXPECT_EQ(list.entries[2].name, "plain\\name");
}

TEST(ChecksumList, KindFollowsTheListName) {
  EXPECT_EQ(ChecksumListKind("/media/cdrom/MD5SUMS"), DigestKind::kMd5);
  EXPECT_EQ(ChecksumListKind("album.SFV"), DigestKind::kCrc32);
  EXPECT_EQ(ChecksumListKind("SHA256SUMS"), DigestKind::kSha256);
  EXPECT_EQ(ChecksumListKind("iso.sha256"), DigestKind::kSha256);
  EXPECT_EQ(ChecksumListKind("SHA1SUMS"), DigestKind::kSha1);
  EXPECT_EQ(ChecksumListKind("readme.txt"), std::nullopt);
}

TEST(ChecksumList, ListThatCannotBeReadFails) {
  const TempTree disc({"MD5SUMS/"});
  WriteBytes(disc.Path("plain"), "x");
  EXPECT_EQ(CheckChecksumFile(disc.Path("MD5SUMS"), {}).why(), EISDIR);
  EXPECT_EQ(CheckChecksumFile(disc.Path("plain/SHA1SUMS"), {}).why(), ENOTDIR);
  EXPECT_EQ(CheckChecksumFile(disc.Path("plain"), {}).why(), EINVAL);
}

}  // namespace
}  // namespace tamberlo
