/*
 * Checks the string helpers for paths, file names and extension filters, each against a table of
 * inputs and exact results. The path helpers refuse an empty path with ERangeError, while the name
 * helpers accept an empty name. Stripping and reading an extension both work from the last dot,
 * and the filter takes an extension without its dot.
 */
#include "engine/name_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/exceptions.h"

namespace tamberlo {
namespace {

// The path tables are written with "\" as on the system the helpers come
// from; this platform separates with "/", and every row must hold after
// that replacement.
std::string Slashed(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

TEST(NameHelpersTest, PathTable) {
  struct Row {
    const char* path;
    const char* with_trailing;
    const char* last_name;
  };
  // A separator is added only where the path doesn't already end in one. For the last name, a
  // single trailing separator is ignored: "E:\Music\" gives "Music", but with two at the end the
  // name between them is empty.
  const Row rows[] = {
      {"C:\\", "C:\\", "C:"},
      {"C:", "C:\\", "C:"},
      {"E:\\Music", "E:\\Music\\", "Music"},
      {"E:\\Music\\", "E:\\Music\\", "Music"},
      {"E:\\Music\\Live", "E:\\Music\\Live\\", "Live"},
      {"E:\\Music\\\\", "E:\\Music\\\\", ""},
      {"\\", "\\", ""},
      {"Disc.One", "Disc.One\\", "Disc.One"},
      {"/tmp/Музыка", "/tmp/Музыка\\", "Музыка"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(AddTrailingBackslash(Slashed(row.path)), Slashed(row.with_trailing));
    EXPECT_EQ(LastFolderName(Slashed(row.path)), Slashed(row.last_name));
  }
}

TEST(NameHelpersTest, EmptyPathIsARangeError) {
  EXPECT_THROW(AddTrailingBackslash(""), ERangeError);
  EXPECT_THROW(LastFolderName(""), ERangeError);
}

TEST(NameHelpersTest, NameTable) {
  struct Row {
    const char* name;
    const char* stripped;
    const char* extension;
    bool dot_entry;
  };
  // Unlike the listing's file line, stripping may leave nothing here: ".mp3" becomes empty. Only
  // "." and ".." are dot entries; "..." is a name with the stem ".." and an empty extension.
  const Row rows[] = {
      {"song.mp3", "song", "mp3", false},
      {"a.b.mp3", "a.b", "mp3", false},
      {"archive.tar.gz", "archive.tar", "gz", false},
      {"noext", "noext", "", false},
      {".mp3", "", "mp3", false},
      {".htaccess", "", "htaccess", false},
      {"song.", "song", "", false},
      {"x.y.", "x.y", "", false},
      {".", "", "", true},
      {"..", ".", "", true},
      {"...", "..", "", false},
      {"", "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    EXPECT_EQ(StripExtension(name), row.stripped);
    EXPECT_EQ(ExtensionOf(name), row.extension);
    EXPECT_EQ(IsDotEntry(name), row.dot_entry);
    // With a dot present, the two parts and that dot rebuild the name: "a.b" + "." + "mp3". A name
    // without one is excluded, since joining would add a dot it never had.
    if (name.find('.') != std::string::npos) {
      EXPECT_EQ(StripExtension(name) + "." + ExtensionOf(name), name);
    }
  }
}

// An extension passes when, with a dot before it, it is one whole item of the
// list, letters compared without regard to case.
TEST(NameHelpersTest, FilterTable) {
  struct Row {
    const char* filter_text;  // the list's whole text
    const char* extension;
    bool passes;
  };
  // Partial matches must fail at either end: "co" is only the start of ".com", and "p3" only the
  // end of ".mp3". In ".co" followed by ".com", the search has to go on past the shorter item to
  // find "com". An empty extension never passes, not even against an item that is a lone dot.
  // Blank lines are skipped, and the last item needs no line break after it.
  const Row rows[] = {
      {".mp3\r\n", "mp3", true},
      {".mp3\r\n", "MP3", true},
      {".MP3\r\n", "mP3", true},
      {".mp3\r\n", "mp", false},
      {".mp3\r\n", "p3", false},
      {".mp3\r\n", "3", false},
      {".mp3\r\n", "mp3x", false},
      {".mp3\r\n.avi\r\n", "avi", true},
      {".mp3\r\n.avi\r\n", "AVI", true},
      {".com\r\n.exe\r\n", "co", false},
      {".com\r\n.exe\r\n", "c", false},
      {".com\r\n.exe\r\n", "o", false},
      {".co\r\n.com\r\n", "com", true},
      {".rmvb\r\n", "rm", false},
      {".rm\r\n", "rmvb", false},
      {".wma\r\n", "wm", false},
      {".тхт\r\n", "ТХТ", true},
      {".jpeg\r\n", "jpe\xFF", false},
      {".mp3\r\n", "", false},
      {".\r\n", "", false},
      {"mp3\r\n", "mp3", false},  // an item without its dot names nothing
      {".mp3\r\n\r\n.ogg", "ogg", true},
      {"", "mp3", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.filter_text) + " / " + row.extension);
    EXPECT_EQ(InFilterList(row.extension, row.filter_text), row.passes);
  }
}

}  // namespace
}  // namespace tamberlo
