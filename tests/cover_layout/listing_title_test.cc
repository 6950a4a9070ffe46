/*
 * Pins down how a cover is titled and what its listing then keeps: a given title wins over one
 * taken from the path, a leading header equal to the title is dropped, and a summary counts
 * folders and files. The tests share no state and build their input from literals.
 */
#include "cover_layout/listing_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo::cover {
namespace {

TEST(ListingTitleTest, GivenElseTheFileNameElseUntitled) {
  struct Row {
    // An empty string counts as given and leaves the title empty; nullopt alone turns to the path.
    std::optional<std::string> given;
    std::string path;
    std::string title;
  };
  const Row rows[] = {
      {"Мой диск", "/tmp/Диск.txt", "Мой диск"},
      {"", "/tmp/Диск.txt", ""},
      {std::nullopt, "/tmp/Диск.txt", "Диск"},
      {std::nullopt, "Диск", "Диск"},
      {std::nullopt, "archive.2024.txt", "archive.2024"},
      {std::nullopt, "/home/user/.listing", ".listing"},
      {std::nullopt, "bad\xFF.txt", "bad\xEF\xBF\xBD"},
      {std::nullopt, "", "Без названия"},
  };
  for (const Row& row : rows) EXPECT_EQ(ListingFileTitle(row.given, row.path), row.title) << row.path;
}

// The start folder's name heads the listing; set as the title, it is not set
// again as the first line. A first line that is no header stays.
TEST(ListingTitleTest, TheTitleIsNotSetTwice) {
  std::vector<ListingLine> lines{{"Диск", LineKind::kHeader}, {"трек", LineKind::kName}};
  DropTitleLine(lines, "Другой");
  EXPECT_EQ(lines.size(), 2u);
  DropTitleLine(lines, "Диск");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "трек");
  // With the header gone, "трек" is first and equals the title, so its kind alone keeps it.
  DropTitleLine(lines, "трек");
  EXPECT_EQ(lines.size(), 1u);
}

TEST(ListingTitleTest, TheSummaryCountsFoldersAndFiles) {
  const std::vector<ListingLine> lines{
      {"A", LineKind::kHeader},       {"b", LineKind::kFolderName}, {"c", LineKind::kName},
      {"d", LineKind::kName},         {"", LineKind::kSeparator},   {"E", LineKind::kHeader},
      {"", LineKind::kSeparator},
  };
  // A, b and E make 3, c and d make 2; separators count as neither.
  EXPECT_EQ(Summary(lines, true), "Папок: 3, файлов: 2");
  EXPECT_EQ(Summary(lines, false), "Папок: 3, других имён: 2");
  EXPECT_EQ(Summary({}, true), "Папок: 0, файлов: 0");
}

}  // namespace
}  // namespace tamberlo::cover
