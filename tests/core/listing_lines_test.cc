/*
 * Checks the functions that turn paths and names into lines of a listing: the start folder's name,
 * a name kept on one line, and a file name with or without its extension. Each is called directly
 * with strings and compared with the exact expected text.
 */
#include "engine/listing_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace tamberlo {
namespace {

TEST(ListingLinesTest, StartFolderNameIsTheFolderThePathNames) {
  struct Row {
    const char* path;
    const char* current_folder;
    const char* name;
  };
  // Dots and repeated slashes are resolved before the last name is taken: "/tmp/x/y/z/../.." loses
  // z and y and gives "x". Relative paths continue from the current folder, and climbing to the
  // root or beyond gives an empty name. Three dots are an ordinary name.
  const Row rows[] = {
      {"/tmp/x", "/", "x"},
      {"/tmp/x/", "/", "x"},
      {"/tmp/x//", "/", "x"},
      {"/tmp//x", "/", "x"},
      {"/tmp/x/.", "/", "x"},
      {"/tmp/x/./", "/", "x"},
      {"/tmp/x/y/..", "/", "x"},
      {"/tmp/x/y/../", "/", "x"},
      {"/tmp/x/y/z/../..", "/", "x"},
      {".", "/home/Музыка", "Музыка"},
      {"./", "/home/user", "user"},
      {"..", "/home/user", "home"},
      {"../..", "/home/user", ""},
      {"Disc", "/home/user", "Disc"},
      {"Disc/Music/..", "/home/user", "Disc"},
      {"Disc", "", "Disc"},  // no current folder known
      {"/", "/home", ""},
      {"//", "/home", ""},
      {"/..", "/home", ""},
      {"/media/image.iso/VOLUME_LABEL", "/", "VOLUME_LABEL"},
      {"/.../x.", "/", "x."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " from " + row.current_folder);
    EXPECT_EQ(StartFolderName(row.path, row.current_folder), row.name);
  }
}

TEST(ListingLinesTest, LineBreaksInsideANameBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(OneLine("plain name.mp3"), "plain name.mp3");
  // CR and LF are replaced one for one, so a CR LF pair gives two replacement characters; a tab
  // and an invalid byte pass unchanged.
  EXPECT_EQ(OneLine("a\r\nb"), "a" + fffd + fffd + "b");
  EXPECT_EQ(OneLine("\n\r"), fffd + fffd);
  EXPECT_EQ(OneLine("bad\xFF\tbytes"), "bad\xFF\tbytes");
  EXPECT_EQ(OneLine(""), "");
}

TEST(ListingLinesTest, FileLineKeepsANameThatStrippingWouldEmpty) {
  struct Row {
    const char* name;
    const char* stripped;
  };
  // Only the part from the last dot goes, so "..x" becomes "."; ".mp3" would become empty and is
  // kept whole.
  const Row rows[] = {
      {"song.mp3", "song"}, {"a.b.mp3", "a.b"},       {"noext", "noext"},
      {"song.", "song"},    {".htaccess", ".htaccess"}, {".mp3", ".mp3"},
      {"..x", "."},         {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FileLine(row.name, true), row.stripped);
    EXPECT_EQ(FileLine(row.name, false), row.name);
  }
}

}  // namespace
}  // namespace tamberlo
