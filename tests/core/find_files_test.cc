/*
 * Checks folder enumeration: a folder is read once into a FolderRead, and FindFirst and FindNext
 * then yield its entries filtered by an attribute mask. Real temporary trees supply most cases,
 * with expectations given as literals or worked out by an independent oracle. Reading must come
 * before enumerating, and one read can serve many enumerations. The last tests cover folders
 * opened from their parents, including a chain too deep for ordinary paths.
 */
#include "platform/core/find_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/temp_tree.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

// The loop runs while the calls return 0, so a failed FindFirst and a normal end look alike here:
// the caller sees only the entries collected so far.
Entries Enumerate(const FolderRead& folder, int mask) {
  Entries entries;
  TSearchRec rec;
  for (int r = FindFirst(folder, mask, rec); r == 0; r = FindNext(rec))
    entries.emplace_back(rec.Name, rec.Attr);
  FindClose(rec);
  return entries;
}

// The result of ReadFolder is dropped; a folder that can't be read shows up as an empty list.
Entries Enumerate(const std::string& path, int mask) {
  FolderRead folder(path);
  ReadFolder(folder);
  return Enumerate(folder, mask);
}

// What an enumeration of path under mask must yield, worked out from the
// attribute rules with the standard library instead of the enumeration.
Entries Oracle(const std::string& path, int mask) {
  // directory_iterator leaves out "." and "..", so they are added by hand, and without the hidden
  // attribute despite their leading dot.
  Entries all{{".", faDirectory}, {"..", faDirectory}};
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    int attr = name[0] == '.' ? faHidden : 0;
    // This test follows links, while is_symlink looks at the link itself. A link to a folder
    // therefore gets both attributes, and a dangling link gets faSymLink alone.
    if (fs::is_directory(entry.path(), ignored)) attr |= faDirectory;
    if (entry.is_symlink()) attr |= faSymLink;
    all.emplace_back(name, attr);
  }
  Entries passing;
  // An entry is dropped when it has one of these four attributes and the mask lacks it. Being a
  // link never excludes: under mask 0 the dangling link dl passes, while ld, a link to a folder,
  // fails because of faDirectory.
  for (const auto& entry : all)
    if ((entry.second & ~mask & (faHidden | faSysFile | faVolumeID | faDirectory)) == 0)
      passing.push_back(entry);
  // The order comes from the project's own comparison, so the oracle can't vouch for it; the
  // literal list in the NTFS order test does.
  std::sort(passing.begin(), passing.end(),
            [](const auto& a, const auto& b) { return NtfsNameLess(a.first, b.first); });
  return passing;
}

std::vector<std::string> Names(const std::string& path, int mask) {
  std::vector<std::string> names;
  for (const auto& entry : Enumerate(path, mask)) names.push_back(entry.first);
  return names;
}

// The same four masks as in the literal table below: they admit neither folders nor hidden
// entries, folders only, hidden only, and both.
constexpr int kMasks[] = {0, faDirectory, faSymLink | faSysFile | faHidden,
                          faDirectory | faHidden | faReadOnly | faArchive};

TEST(FindFilesTest, AttributeMaskChoosesEntries) {
  TempTree tree({"f.txt", ".h", "D/", ".hd/"});
  tree.Link("D", "ld");
  tree.Link("f.txt", "lf");
  tree.Link("missing", "dl");
  tree.Fifo("pipe");
  const int dir = faDirectory;
  const int hidden = faHidden;
  const int link = faSymLink;

  struct Row {
    int mask;
    Entries expected;
  };
  const Row rows[] = {
      {faDirectory,
       {{".", dir}, {"..", dir}, {"D", dir}, {"dl", link}, {"f.txt", 0}, {"ld", link | dir},
        {"lf", link}, {"pipe", 0}}},
      {faSymLink | faSysFile | faHidden,
       {{".h", hidden}, {"dl", link}, {"f.txt", 0}, {"lf", link}, {"pipe", 0}}},
      {0, {{"dl", link}, {"f.txt", 0}, {"lf", link}, {"pipe", 0}}},
      {faDirectory | faHidden | faReadOnly | faArchive,
       {{".", dir}, {"..", dir}, {".h", hidden}, {".hd", hidden | dir}, {"D", dir}, {"dl", link},
        {"f.txt", 0}, {"ld", link | dir}, {"lf", link}, {"pipe", 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    EXPECT_EQ(Enumerate(tree.Path(), row.mask), row.expected);
    // Holding the oracle to the same literals justifies using it alone in the later test.
    EXPECT_EQ(Oracle(tree.Path(), row.mask), row.expected);
  }
}

// Every letter compares upper-cased, Cyrillic and accented ones too, by code
// point; names equal but for case keep their byte order.
TEST(FindFilesTest, NamesComeInNtfsOrderWithBytesUnchanged) {
  TempTree tree({"_x", "[b", "Zz", "ab", "AB", "beta", "Beta", "alpha.txt", "Alpha.TXT", "~t",
                 "\xC3\xA9t", "\xC3\x89T", "bad\xFFname", "new\nline", "a", "Музыка",
                 "Обложка", "ОБЛОЖКА", "архив.tar", "ёлка", "Яблоко", "\xD0z", "iy", "\xC4\xB1x"});
  // Upper-casing puts "[", "_" and "~" after Z, since Z is 0x5A and "[" is 0x5B. The dotless i (C4
  // B1) compares as I, so it sorts just before "iy". Ё is U+0401, ahead of А at U+0410, which
  // places ёлка before архив. AB precedes ab because 0x41 is less than 0x61.
  EXPECT_EQ(Names(tree.Path(), 0),
            (std::vector<std::string>{"a", "AB", "ab", "Alpha.TXT", "alpha.txt", "bad\xFFname",
                                      "Beta", "beta", "\xC4\xB1x", "iy", "new\nline", "Zz", "[b",
                                      "_x", "~t", "\xC3\x89T", "\xC3\xA9t", "\xD0z", "ёлка",
                                      "архив.tar", "Музыка", "ОБЛОЖКА", "Обложка", "Яблоко"}));
}

TEST(FindFilesTest, OneReadServesEveryMaskAsTheOracleSays) {
  TempTree tree({"f.txt", ".h", "D/", ".hd/", "x.mp3"});
  tree.Link("D", "ld");
  tree.Link("missing", "dl");
  FolderRead folder(tree.Path());
  ASSERT_EQ(ReadFolder(folder), 0);
  EXPECT_TRUE(folder.IsRead());
  // Entries that come after the read are not seen: nothing reads again.
  tree.Add("later.mp3");
  for (const int mask : kMasks) {
    SCOPED_TRACE(mask);
    Entries expected = Oracle(tree.Path(), mask);
    // The oracle reads the disk afresh and finds the late file, which the earlier read can't
    // contain.
    std::erase_if(expected, [](const auto& entry) { return entry.first == "later.mp3"; });
    EXPECT_EQ(Enumerate(folder, mask), expected);
  }
}

// Entries held in memory keep their own info through the sort into yield
// order, and only when asked for.
TEST(FindFilesTest, GivenEntriesKeepTheirInfoInYieldOrder) {
  // The input is deliberately out of order: b moves from first to last, so info left behind by the
  // sort would end up on the wrong name. A and a tie when upper-cased and fall back to byte order.
  const GivenEntry given[] = {
      {"b", false, {2, 20, true}},
      {"A", true, {1, 10, true}},
      {".h", false, {}},
      {"a", false, {3, 30, true}},
  };
  for (const bool with_info : {false, true}) {
    SCOPED_TRACE(with_info);
    FolderRead folder("held");
    folder.with_info = with_info;
    ASSERT_EQ(FillFolderRead(folder, 0, given, std::size(given)), 0);
    std::vector<std::pair<std::string, EntryInfo>> seen;
    TSearchRec rec;
    for (int r = FindFirst(folder, faDirectory | faHidden, rec); r == 0; r = FindNext(rec))
      seen.emplace_back(rec.Name, rec.Info);
    // Without with_info, each entry must come back with a default EntryInfo, even though the input
    // had values.
    const auto info = [with_info](EntryInfo known) { return with_info ? known : EntryInfo{}; };
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, EntryInfo>>{
                        {".h", {}},
                        {"A", info({1, 10, true})},
                        {"a", info({3, 30, true})},
                        {"b", info({2, 20, true})}}));
  }
}

TEST(FindFilesTest, ExhaustedEnumerationStaysExhausted) {
  TempTree tree({"only"});
  FolderRead folder(tree.Path());
  ASSERT_EQ(ReadFolder(folder), 0);
  TSearchRec rec;
  ASSERT_EQ(FindFirst(folder, 0, rec), 0);
  EXPECT_EQ(rec.Name, "only");
  // Asking again after the end must neither restart nor fail differently. Only FindClose clears
  // the handle here.
  EXPECT_EQ(FindNext(rec), ENOENT);
  EXPECT_EQ(FindNext(rec), ENOENT);
  FindClose(rec);
  EXPECT_EQ(rec.FindHandle, nullptr);
}

TEST(FindFilesTest, FolderReadFailuresComeBackFromEveryEnumeration) {
  TempTree tree({"empty/", "file"});
  struct Row {
    std::string path;
    int read_error;
    int find_error;
  };
  // Reading and finding fail separately: an empty folder reads well, yet finding gives ENOENT
  // because nothing passes the mask.
  const Row rows[] = {
      {tree.Path("missing"), ENOENT, ENOENT},
      {tree.Path("file"), ENOTDIR, ENOTDIR},
      {tree.Path("file/below"), ENOTDIR, ENOTDIR},
      {tree.Path("empty"), 0, ENOENT},  // "." and ".." do not pass mask 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    FolderRead folder(row.path);
    TSearchRec rec;
    EXPECT_EQ(FindFirst(folder, 0, rec), EBADF);  // not read yet
    EXPECT_EQ(ReadFolder(folder), row.read_error);
    // The second pass shows that the read error is kept with the folder and not used up by the
    // first FindFirst. A failed FindFirst leaves no handle, so these passes have nothing to close.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(FindFirst(folder, 0, rec), row.find_error);
      EXPECT_EQ(rec.FindHandle, nullptr);
      EXPECT_NE(FindNext(rec), 0);
    }
  }
}

TEST(FindFilesTest, SubfoldersOpenFromTheirParentAndKnowTheirPath) {
  TempTree tree({"D/E/f.txt"});
  tree.Link("D", "ld");
  // The added slash must not be doubled in the paths of subfolders, which the comparison with D/E
  // checks.
  FolderRead top(tree.Path() + "/");
  top.keep_open = true;
  ASSERT_EQ(ReadFolder(top), 0);
  // The last argument is true for the link and false for real folders. Both are opened from top,
  // which has keep_open set before it is read.
  FolderRead d(top, "D", false), ld(top, "ld", true);
  d.keep_open = true;
  ASSERT_EQ(ReadFolder(d), 0);
  ASSERT_EQ(ReadFolder(ld), 0);
  FolderRead e(d, "E", false);
  ASSERT_EQ(ReadFolder(e), 0);
  EXPECT_EQ(e.Path(), tree.Path("D/E"));
  EXPECT_EQ(Names(e.Path(), 0), std::vector<std::string>{"f.txt"});
  EXPECT_EQ(Enumerate(e, 0), (Entries{{"f.txt", 0}}));

  FolderId top_id, d_id, ld_id, e_id;
  ASSERT_TRUE(top.Id(top_id) && d.Id(d_id) && ld.Id(ld_id) && e.Id(e_id));
  EXPECT_EQ(d_id, ld_id);  // a link names its target
  EXPECT_FALSE(d_id == e_id || d_id == top_id);
  FolderRead missing(top, "missing", false);
  EXPECT_EQ(ReadFolder(missing), ENOENT);
  EXPECT_FALSE(missing.Id(d_id));
}

// A deep walk must neither run out of descriptors nor need a path that the
// system would refuse: each folder is opened from its parent, and below a
// few dozen levels parents are closed and opened again from "..".
TEST(FindFilesTest, DeepChainNeedsNeitherShortPathsNorManyDescriptors) {
  TempTree tree;
  const std::string name(200, 'n');  // 25 levels exceed PATH_MAX
  constexpr int kDepth = 150;
  tree.AddChain("", name, kDepth);
  std::vector<std::unique_ptr<FolderRead>> chain;
  chain.push_back(std::make_unique<FolderRead>(tree.Path()));
  const auto open_descriptors = [] {
    // Listing /proc/self/fd opens a descriptor of its own. It is in both counts, so it cancels out
    // in the difference.
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = open_descriptors();
  for (int depth = 0; depth <= kDepth; ++depth) {
    FolderRead& folder = *chain.back();
    folder.keep_open = true;
    ASSERT_EQ(ReadFolder(folder), 0) << depth;
    const Entries entries = Enumerate(folder, 0 | faDirectory);
    // Each level holds ".", ".." and one subfolder; the deepest has only the first two.
    ASSERT_EQ(entries.size(), depth < kDepth ? 3u : 2u) << depth;
    // Each child refers to its parent object, so the folders live behind unique_ptr: their
    // addresses hold when the vector grows.
    if (depth < kDepth) chain.push_back(std::make_unique<FolderRead>(folder, name, false));
  }
  // 150 levels of 201 bytes each, slash included, make at least 30150, above 4096 * 7 = 28672.
  EXPECT_GT(chain.back()->Path().size(), 4096u * 7);
  // The chain has 151 folders, so keeping a descriptor for each would break this limit.
  EXPECT_LT(open_descriptors() - before, 80);
  // Going back up, every parent is open again for its next subfolder.
  while (chain.size() > 1) {
    // The deepest folder goes first, so no child outlives its parent. ENOENT for the sibling shows
    // that the lookup in the parent really took place; a descriptor shortage or an overlong path
    // would give another error.
    chain.pop_back();
    FolderRead sibling(*chain.back(), "sibling-that-is-not-there", false);
    EXPECT_EQ(ReadFolder(sibling), ENOENT) << chain.size();
  }
}

}  // namespace
}  // namespace tamberlo
