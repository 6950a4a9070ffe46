// add then show: a disc read through the engine's walk comes back out of the
// catalogue byte for byte as tamberlo-list writes it from the disc itself.
#include <fcntl.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "catalog/disc_adder.h"
#include "catalog/disc_list.h"
#include "catalog/entry_query.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/core/disc_images.h"
#include "tests/core/scan_runner.h"
#include "tests/sample_disc.h"

namespace tamberlo {
namespace {

// Builds the tree both sides of the comparisons read. Besides the shared sample files it has
// Cyrillic names, a hidden file, a hidden folder with a file in it, and an empty folder, which the
// trailing slash asks for.
void MakeSampleDisc(TempTree& tree) {
  for (const char* file : sample_disc::kFiles) tree.Add(std::string("Disc/") + file);
  tree.Add("Disc/Фото/Снимок 01.JPG");
  tree.Add("Disc/.hidden");
  // Catalogued for find, left out of show as the listing leaves it out.
  tree.Add("Disc/.cache/inner.txt");
  tree.Add("Disc/Пустая/");
}

// The expected text is not written down here: tamberlo-list reads the source afresh for each
// option set, and show must print the same from the catalogue alone. Two sources by eleven option
// sets make 22 comparisons.
TEST(AddShowTest, ShowEqualsTheListerForEveryOptionSet) {
  TempTree tree;
  MakeSampleDisc(tree);
  MakeImage(ImageKind::kRockRidgeJoliet, tree.Path("Disc"), "Мой диск", tree.Path("disc.iso"));
  const std::string catalog = tree.Path("catalog.sqlite");
  const Outcome added = RunCatalog(tree, catalog, {"add", tree.Path("Disc"), tree.Path("disc.iso")});
  ASSERT_EQ(added.status, 0) << added.err;
  // One add takes both sources and numbers them in argument order. The folder is named after
  // itself in capitals, the image after its label; the remaining fields must agree, since the
  // image was made from that folder.
  EXPECT_EQ(added.out, "1\tDISC\t6\t9\t0\n2\tМой диск\t6\t9\t0\n");
  // Checks that the file in the hidden folder is stored. The comparisons below cannot tell,
  // because both listings leave it out.
  EXPECT_EQ(RunCatalog(tree, catalog, {"find", "inner"}).out,
            "DISC\t/.cache/inner.txt\nМой диск\t/.cache/inner.txt\n");
  // The sets include 0 and -1 as arguments of -L: show has to succeed with them as well and print
  // what the lister prints.
  const std::vector<std::string> option_sets[] = {
      {},         {"-L", "2"},       {"-L", "3"},  {"-L", "3", "-d"}, {"-L", "3", "-f"},
      {"-L", "2", "-R"}, {"-L", "3", "-k"}, {"-L", "3", "-e", "mp3", "-e", "JPG"},
      {"-L", "0"}, {"-L", "3", "-d", "-f"}, {"-L", "-1"}};
  const std::pair<std::string, std::string> discs[] = {{"1", tree.Path("Disc")},
                                                       {"2", tree.Path("disc.iso")}};
  for (const auto& [number, source] : discs) {
    for (const std::vector<std::string>& options : option_sets) {
      std::vector<std::string> list_args = options;
      // The source goes last here and the disc number takes the same place in the show arguments,
      // so the two command lines otherwise carry equal options.
      list_args.push_back(source);
      const Outcome listed = RunProgram(TAMBERLO_LIST_EXE, list_args, tree.Path("list.out"),
                                        tree.Path("list.err"));
      std::vector<std::string> show_args{"show"};
      show_args.insert(show_args.end(), options.begin(), options.end());
      show_args.push_back(number);
      const Outcome shown = RunCatalog(tree, catalog, show_args);
      EXPECT_EQ(shown.status, 0) << shown.err;
      EXPECT_EQ(shown.out, listed.out) << number << " " << ::testing::PrintToString(options);
    }
  }
}

// The exports show sizes and times, folders' own among them: the stored ones
// make the same bytes as the disc's.
TEST(AddShowTest, ShowEqualsTheListerInEachExportFormat) {
  // Same method as the test above, with three formats, two sources and three option sets: 18
  // comparisons. The tree and the image are made anew, as each test has its own temporary folder.
  TempTree tree;
  MakeSampleDisc(tree);
  MakeImage(ImageKind::kRockRidgeJoliet, tree.Path("Disc"), "Мой диск", tree.Path("disc.iso"));
  const std::string catalog = tree.Path("catalog.sqlite");
  ASSERT_EQ(RunCatalog(tree, catalog, {"add", tree.Path("Disc"), tree.Path("disc.iso")}).status, 0);
  const std::vector<std::string> option_sets[] = {{}, {"-L", "2", "-R"}, {"-f", "-e", "mp3"}};
  const std::pair<std::string, std::string> discs[] = {{"1", tree.Path("Disc")},
                                                       {"2", tree.Path("disc.iso")}};
  for (const char* format : {"json", "csv", "html"}) {
    for (const auto& [number, source] : discs) {
      for (const std::vector<std::string>& options : option_sets) {
        std::vector<std::string> list_args{"--format", format};
        list_args.insert(list_args.end(), options.begin(), options.end());
        list_args.push_back(source);
        const Outcome listed = RunProgram(TAMBERLO_LIST_EXE, list_args, tree.Path("list.out"),
                                          tree.Path("list.err"));
        std::vector<std::string> show_args{"show", "--format", format};
        show_args.insert(show_args.end(), options.begin(), options.end());
        show_args.push_back(number);
        const Outcome shown = RunCatalog(tree, catalog, show_args);
        EXPECT_EQ(shown.status, 0) << shown.err;
        // Two empty outputs would also compare equal, so there must be something to compare.
        EXPECT_FALSE(shown.out.empty());
        EXPECT_EQ(shown.out, listed.out) << format << " " << number << " " << ::testing::PrintToString(options);
      }
    }
  }
}

// Checks the stored records themselves rather than the printed listing: first a folder as source,
// then one image of each kind.
TEST(AddShowTest, RecordsTheFileSystemSizesAndTimes) {
  TempTree tree;
  MakeSampleDisc(tree);
  { std::ofstream(tree.Path("Disc/readme.txt")) << "twelve bytes"; }
  const std::int64_t kTime = 1'600'000'000;
  // Access and modification time, in whole seconds. They are set only after the block above has
  // closed the stream, since the write at closing would give the file a new modification time.
  const timespec times[2] = {{kTime, 0}, {kTime, 0}};
  utimensat(AT_FDCWD, tree.Path("Disc/readme.txt").c_str(), times, 0);
  // Each kind is paired with the file system name the record must carry. Where an image offers
  // more than one, the pair fixes the choice: with both Rock Ridge and Joliet present, Rock Ridge
  // is expected.
  const std::pair<ImageKind, const char*> images[] = {{ImageKind::kRockRidgeJoliet, "Rock Ridge"},
                                                      {ImageKind::kJolietOnly, "Joliet"},
                                                      {ImageKind::kPlainIso, "ISO 9660"},
                                                      {ImageKind::kUdfBridge, "UDF"}};
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  const AddedDisc folder = Must(AddDisc(*store, tree.Path("Disc"), std::nullopt, {}));
  EXPECT_EQ(folder.disc.file_system, "folder");
  EXPECT_EQ(folder.disc.name, "DISC");
  EXPECT_EQ(folder.disc.source, tree.Path("Disc"));
  // "twelve bytes" is 12 characters long, and the other files add nothing to the sum.
  EXPECT_EQ(folder.disc.bytes, 12);
  EXPECT_EQ(folder.disc.unreadable, 0);
  // Read back from the store, so that the saved record is checked and not just the one AddDisc()
  // returned.
  EXPECT_EQ(Must(FindDisc(*store, folder.disc.number))->bytes, 12);
  std::vector<std::string> found;
  EntryQuery query;
  query.pattern = "e";
  Must(FindEntries(*store, query, [&found](const FoundEntry& entry) {
    found.push_back(entry.path + " " + std::to_string(entry.size) + (entry.folder ? " folder" : "") +
                    (entry.mtime == 1'600'000'000 ? " at the time set" : ""));
    return true;
  }));
  // Folders end in a slash and have size -1, which keeps them apart from empty files with size 0.
  // /Music/ has no "e" and is absent, while Live inside it is found. Only readme.txt carries the
  // time mark, being the one file whose time was set.
  EXPECT_EQ(found, (std::vector<std::string>{"/.cache/ -1 folder", "/.cache/inner.txt 0", "/.hidden 0", "/Music/Live/ -1 folder", "/Music/Live/concert.mp3 0",
                                      "/Video/ -1 folder", "/readme.txt 12 at the time set"}));
  for (const auto& [kind, file_system] : images) {
    MakeImage(kind, tree.Path("Disc"), "LABEL", tree.Path("disc.iso"));
    // Each round overwrites disc.iso and adds it again, so the store has to accept a repeated
    // source and name. The name passed in takes precedence over the image's label "LABEL".
    const AddedDisc image = Must(AddDisc(*store, tree.Path("disc.iso"), std::string("Named"), {}));
    EXPECT_EQ(image.disc.file_system, file_system);
    EXPECT_EQ(image.disc.name, "Named");
    EXPECT_EQ(image.damage, "");
  }
}

// A folder that cannot be read (root reads every folder: the enumeration
// is told to fail one) is counted and named, and the rest of the disc kept.
TEST(AddShowTest, AnUnreadableFolderIsCountedAndTheRestRecorded) {
  TempTree tree({"Disc/a.txt", "Disc/locked/b.txt", "Disc/open/c.txt"});
  ScriptedEnumerator folders;
  // Only the reading of this one folder fails; its parent still lists it, and its neighbours are
  // read as usual.
  folders.FailReadAt(tree.Path("Disc/locked"), EACCES);
  std::vector<std::string> named;
  AddHooks hooks;
  hooks.folders = &folders;
  hooks.unreadable = [&named](const std::string& path, int error) {
    named.push_back(path + ": " + std::to_string(error));
  };
  const std::unique_ptr<CatalogStore> store = OpenCatalog(tree.Path("catalog.sqlite"));
  const AddedDisc added = Must(AddDisc(*store, tree.Path("Disc"), std::nullopt, hooks));
  // The hook must run exactly once, with the full path and the error number the enumerator gave.
  EXPECT_EQ(named, std::vector<std::string>{tree.Path("Disc/locked") + ": " + std::to_string(EACCES)});
  EXPECT_EQ(added.disc.unreadable, 1);
  // The count has to reach the stored record too, not only the result of the add.
  EXPECT_EQ(Must(FindDisc(*store, added.disc.number))->unreadable, 1);
  std::string paths;
  Must(FindEntries(*store, EntryQuery(), [&paths](const FoundEntry& entry) {
    paths += entry.path + "\n";
    return true;
  }));
  // /locked/ itself stays, known from reading its parent, but b.txt inside it is missing.
  // /open/c.txt shows that the walk went on after the failure.
  EXPECT_EQ(paths, "/a.txt\n/locked/\n/open/\n/open/c.txt\n");
}

}  // namespace
}  // namespace tamberlo
