// Checksum lists read as md5sum -c and cksfv read them, checked against real
// files: each line's verdict, and the malformed lines by number.
#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fingerprint/checksum_check.h"
#include "tests/core/cd_images.h"
#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

using Kind = ChecksumVerdict::Kind;

// One list file and what checking it must give. The list is written under list_name, and that name
// also selects the digest its lines are read with.
struct ListCase {
  const char* list_name;
  std::string text;
  /// Line and verdict of each entry, in order.
  std::vector<std::pair<std::size_t, Kind>> verdicts;
  // Line numbers count from 1 and include comments and blank lines, although those appear neither
  // here nor among the verdicts.
  std::vector<std::size_t> malformed;
};

// "hello\n" and "other\n": md5, sha256 and CRC32 as md5sum, sha256sum and
// cksfv print them.
constexpr char kHelloMd5[] = "b1946ac92492d2347c6235b4d2611184";
constexpr char kHelloSha256[] = "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03";
constexpr char kHelloSha1[] = "f572d396fae9206628714fb2ce00f72e94f2258f";

// The pieces one after the other (appended: GCC 12 misjudges a long chain of
// string sums).
std::string Text(std::initializer_list<std::string_view> pieces) {
  // Copies the pieces, so the result does not depend on the views it was built from.
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

const std::vector<ListCase>& Cases() {
  const std::string_view md5 = kHelloMd5, sha256 = kHelloSha256, sha1 = kHelloSha1;
  static const std::vector<ListCase> cases = {
      {"MD5SUMS",
       Text({md5, "  hello.txt\n",                  // 1 text mode
             md5, " *two words.txt\n",              // 2 binary mode
             md5, "  other.txt\n",                  // 3 another file's digest
             "not a checksum line\n",               // 4
             "# a comment\n",                       // 5
             md5, "  gone.txt\n",                   // 6
             "\\", md5, "  back\\\\slash\n",        // 7 escaped backslash
             "\\", md5, "  new\\nline\n",           // 8 escaped newline
             "MD5 (hello.txt) = ", md5, "\n",       // 9 tagged
             md5.substr(0, 31), "  short\n",        // 10 a digit short
             "\\", md5, "  bad\\qescape\n",         // 11
             "\n",                                  // 12
             md5, "  hello.txt\r\n"}),              // 13 written on Windows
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
       Text({sha256, "  hello.txt\n", sha1, "  hello.txt\n", "SHA256 (other.txt) = ", sha256, "\n",
             sha256, "  hello.txt/under\n"}),
       {{1, Kind::kSame}, {3, Kind::kDiffers}, {4, Kind::kMissing}},
       {2}},
      {"hello.sha1", Text({sha1, " *hello.txt\n"}), {{1, Kind::kSame}}, {}},
  };
  return cases;
}

TEST(ChecksumList, LinesAreReadAndCheckedAsTheToolsDo) {
  const TempTree disc;
  // Four names with the same content, so one digest fits them all; the last two hold a real
  // backslash and a real newline, which a list can only name through escapes or, for the
  // backslash, as written.
  for (const char* name : {"hello.txt", "two words.txt", "back\\slash", "new\nline"})
    WriteBytes(disc.Path(name), "hello\n");
  WriteBytes(disc.Path("other.txt"), "other\n");
  for (const ListCase& list : Cases()) {
    SCOPED_TRACE(list.list_name);
    // The list goes into the same folder as the files, because its names are relative and the
    // check is given nothing but the list's path.
    WriteBytes(disc.Path(list.list_name), list.text);
    const Result<ChecksumCheck, int> check = CheckChecksumFile(disc.Path(list.list_name), {});
    // Must stop the test on failure, as the lines below reach into the result.
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check->malformed, list.malformed);
    std::vector<std::pair<std::size_t, Kind>> verdicts;
    // Pairing each verdict with its line makes the comparison catch a skipped, extra or reordered
    // entry as well as a wrong kind.
    for (const ChecksumVerdict& verdict : check->verdicts) verdicts.emplace_back(verdict.line, verdict.kind);
    EXPECT_EQ(verdicts, list.verdicts);
  }
}

TEST(ChecksumList, EscapedNamesAreUndone) {
  const std::string_view md5 = kHelloMd5;
  // Parses text alone, with no files behind the names. The doubled backslashes here are C++
  // escapes: the first line really holds back\\slash with two, and undoing the escape leaves one.
  const ChecksumList list = ParseChecksumList(
      Text({"\\", md5, "  back\\\\slash\n", "\\", md5, " *new\\nline\n", md5, "  plain\\name\n"}),
      DigestKind::kMd5);
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].name, "back\\slash");
  EXPECT_EQ(list.entries[1].name, "new\nline");
  // Without the leading backslash a name is as written.
  EXPECT_EQ(list.entries[2].name, "plain\\name");
}

TEST(ChecksumList, KindFollowsTheListName) {
  EXPECT_EQ(ChecksumListKind("/media/cdrom/MD5SUMS"), DigestKind::kMd5);
  // The extension is matched whatever its case, while names such as MD5SUMS are recognised without
  // one.
  EXPECT_EQ(ChecksumListKind("album.SFV"), DigestKind::kCrc32);
  EXPECT_EQ(ChecksumListKind("SHA256SUMS"), DigestKind::kSha256);
  EXPECT_EQ(ChecksumListKind("iso.sha256"), DigestKind::kSha256);
  EXPECT_EQ(ChecksumListKind("SHA1SUMS"), DigestKind::kSha1);
  EXPECT_EQ(ChecksumListKind("readme.txt"), std::nullopt);
}

TEST(ChecksumList, ListThatCannotBeReadFails) {
  // The trailing slash makes MD5SUMS a folder, so its name selects a digest but reading it gives
  // EISDIR.
  const TempTree disc({"MD5SUMS/"});
  WriteBytes(disc.Path("plain"), "x");
  EXPECT_EQ(CheckChecksumFile(disc.Path("MD5SUMS"), {}).why(), EISDIR);
  // "plain" is a regular file, so nothing can lie beneath it and opening the path gives ENOTDIR.
  EXPECT_EQ(CheckChecksumFile(disc.Path("plain/SHA1SUMS"), {}).why(), ENOTDIR);
  // This file can be read, but its name selects no digest, which is reported as EINVAL.
  EXPECT_EQ(CheckChecksumFile(disc.Path("plain"), {}).why(), EINVAL);
}

}  // namespace
}  // namespace tamberlo
