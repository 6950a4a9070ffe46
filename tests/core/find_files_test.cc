#include "platform/core/find_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Everything an enumeration yields, given how to open it.
template <typename Open>
Entries Collect(Open open) {
  Entries entries;
  TSearchRec rec;
  for (int r = open(rec); r == 0; r = FindNext(rec)) entries.emplace_back(rec.Name, rec.Attr);
  FindClose(rec);
  return entries;
}

Entries Enumerate(const std::string& pattern, int mask) {
  return Collect([&](TSearchRec& rec) { return FindFirst(pattern, mask, rec); });
}

Entries Enumerate(const FolderRead& folder, int mask) {
  return Collect([&](TSearchRec& rec) { return FindFirst(folder, mask, rec); });
}

std::vector<std::string> Names(const std::string& pattern, int mask) {
  std::vector<std::string> names;
  for (const auto& entry : Enumerate(pattern, mask)) names.push_back(entry.first);
  return names;
}

TEST(FindFilesTest, AttributeMaskChoosesEntries) {
  TempTree tree({"f.txt", ".h", "D/", ".hd/"});
  tree.Link("D", "ld");
  tree.Link("f.txt", "lf");
  tree.Link("missing", "dl");
  tree.Fifo("pipe");
  const std::string all = tree.Path() + "/*.*";
  const int dir = faDirectory;
  const int hidden = faHidden;

  struct Row {
    int mask;
    Entries expected;
  };
  const Row rows[] = {
      {faDirectory,
       {{".", dir}, {"..", dir}, {"D", dir}, {"dl", 0}, {"f.txt", 0}, {"ld", dir}, {"lf", 0},
        {"pipe", 0}}},
      {faSymLink | faSysFile | faHidden,
       {{".h", hidden}, {"dl", 0}, {"f.txt", 0}, {"lf", 0}, {"pipe", 0}}},
      {0, {{"dl", 0}, {"f.txt", 0}, {"lf", 0}, {"pipe", 0}}},
      {faDirectory | faHidden | faReadOnly | faArchive,
       {{".", dir}, {"..", dir}, {".h", hidden}, {".hd", hidden | dir}, {"D", dir}, {"dl", 0},
        {"f.txt", 0}, {"ld", dir}, {"lf", 0}, {"pipe", 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    EXPECT_EQ(Enumerate(all, row.mask), row.expected);
  }
}

// Every letter compares upper-cased, Cyrillic and accented ones too, by code
// point; names equal but for case keep their byte order.
TEST(FindFilesTest, NamesComeInNtfsOrderWithBytesUnchanged) {
  TempTree tree({"_x", "[b", "Zz", "ab", "AB", "beta", "Beta", "alpha.txt", "Alpha.TXT", "~t",
                 "\xC3\xA9t", "\xC3\x89T", "bad\xFFname", "new\nline", "a", "Музыка",
                 "Обложка", "ОБЛОЖКА", "архив.tar", "ёлка", "Яблоко", "\xD0z", "iy", "\xC4\xB1x"});
  EXPECT_EQ(Names(tree.Path() + "/*.*", 0),
            (std::vector<std::string>{"a", "AB", "ab", "Alpha.TXT", "alpha.txt", "bad\xFFname",
                                      "Beta", "beta", "\xC4\xB1x", "iy", "new\nline", "Zz", "[b",
                                      "_x", "~t", "\xC3\x89T", "\xC3\xA9t", "\xD0z", "ёлка",
                                      "архив.tar", "Музыка", "ОБЛОЖКА", "Обложка", "Яблоко"}));
}

TEST(FindFilesTest, NameMaskOtherThanEverything) {
  TempTree tree({"a.mp3", "b.MP3", "c.avi", "noext"});
  EXPECT_EQ(Names(tree.Path() + "/*.mp3", 0), std::vector<std::string>{"a.mp3"});
  EXPECT_EQ(Names(tree.Path() + "/*", 0).size(), 4u);
}

TEST(FindFilesTest, FailuresLeaveNoEnumeration) {
  TempTree tree({"empty/", "file"});
  struct Row {
    std::string pattern;
    int error;
  };
  const Row rows[] = {
      {tree.Path("missing/*.*"), ENOENT},
      {tree.Path("file/*.*"), ENOTDIR},
      {tree.Path("empty/*.*"), ENOENT},  // nothing passes the mask
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    TSearchRec rec;
    EXPECT_EQ(FindFirst(row.pattern, 0, rec), row.error);
    EXPECT_EQ(rec.FindHandle, nullptr);
    EXPECT_NE(FindNext(rec), 0);
  }
}

TEST(FindFilesTest, ExhaustedEnumerationStaysExhausted) {
  TempTree tree({"only"});
  TSearchRec rec;
  ASSERT_EQ(FindFirst(tree.Path("*.*"), 0, rec), 0);
  EXPECT_EQ(rec.Name, "only");
  EXPECT_EQ(FindNext(rec), ENOENT);
  EXPECT_EQ(FindNext(rec), ENOENT);
  FindClose(rec);
  EXPECT_EQ(rec.FindHandle, nullptr);
}

TEST(FindFilesTest, OneReadServesEveryMaskAsItsOwnEnumerationWould) {
  TempTree tree({"f.txt", ".h", "D/", ".hd/", "x.mp3"});
  tree.Link("D", "ld");
  tree.Link("missing", "dl");
  for (const std::string& pattern : {tree.Path() + "/*.*", tree.Path() + "/*.mp3"}) {
    SCOPED_TRACE(pattern);
    FolderRead folder(pattern);
    ASSERT_EQ(ReadFolder(folder), 0);
    EXPECT_TRUE(folder.IsRead());
    // Entries that come after the read are not seen: nothing reads again.
    tree.Add("later.mp3");
    for (const int mask : {0, faDirectory, faSymLink | faSysFile | faHidden,
                           faDirectory | faHidden | faReadOnly | faArchive}) {
      SCOPED_TRACE(mask);
      Entries expected = Enumerate(pattern, mask);
      std::erase_if(expected, [](const auto& entry) { return entry.first == "later.mp3"; });
      EXPECT_EQ(Enumerate(folder, mask), expected);
    }
    std::filesystem::remove(tree.Path("later.mp3"));
  }
}

TEST(FindFilesTest, FolderReadFailuresComeBackFromEveryEnumeration) {
  TempTree tree({"empty/", "file"});
  struct Row {
    std::string pattern;
    int read_error;
    int find_error;
  };
  const Row rows[] = {
      {tree.Path("missing/*.*"), ENOENT, ENOENT},
      {tree.Path("file/*.*"), ENOTDIR, ENOTDIR},
      {tree.Path("empty/*.*"), 0, ENOENT},  // "." and ".." do not pass mask 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    FolderRead folder(row.pattern);
    TSearchRec rec;
    EXPECT_EQ(FindFirst(folder, 0, rec), EBADF);  // not read yet
    EXPECT_EQ(ReadFolder(folder), row.read_error);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(FindFirst(folder, 0, rec), row.find_error);
      EXPECT_EQ(rec.FindHandle, nullptr);
    }
  }
}

TEST(FindFilesTest, FolderIdFollowsLinks) {
  TempTree tree({"D/", "E/"});
  tree.Link("D", "ld");
  FolderId d, ld, e, missing;
  ASSERT_TRUE(GetFolderId(tree.Path("D"), d));
  ASSERT_TRUE(GetFolderId(tree.Path("ld/"), ld));
  ASSERT_TRUE(GetFolderId(tree.Path("E"), e));
  EXPECT_EQ(d, ld);
  EXPECT_FALSE(d == e);
  EXPECT_FALSE(GetFolderId(tree.Path("nothing"), missing));
}

}  // namespace
}  // namespace tamberlo
