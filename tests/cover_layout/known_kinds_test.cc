#include "cover_layout/known_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover_layout/cover_layout.h"

namespace tamberlo::cover {
namespace {

using Told = tamberlo::LineKind;

double FakeWidth(std::string_view text, double size_pt, bool) {
  return static_cast<double>(text.size()) * size_pt * 0.2;
}

// The bold lines of a layout and its front title, as set.
struct Set {
  std::string title;
  std::vector<std::string> bold;
  std::vector<std::string> plain;
};

Set SetOf(const KnownListing& listing) {
  const CoverLayout layout = LayOutCover(listing.lines, listing.title, Paper::kA4, FakeWidth);
  Set set;
  for (const PlacedRun& run : layout.sheets[0].runs) {
    if (run.line == kTitleRun) {
      if (set.title.empty()) set.title = run.text;
    } else if (!run.text.empty()) {
      (run.bold ? set.bold : set.plain).push_back(run.text);
    }
  }
  return set;
}

// The walk's kinds decide alone: a lower-case folder header is bold, an
// upper-case file name is not, "обложка" the file stays plain, and the start
// header is the title and is not set again. Listings shaped as each lister
// option makes them: files only, no root, one level, three levels.
TEST(KnownKindsTest, BoldHeadersAndTitleFollowTheWalkExactly) {
  struct Row {
    const char* what;
    std::vector<std::string> texts;
    std::vector<Told> kinds;
    Set set;
  };
  const Row rows[] = {
      {"files only, one level",
       {"Штиль", "обложка", "\n\r"},
       {Told::kFile, Told::kFile, Told::kSeparator},
       {"", {}, {"Штиль", "обложка"}}},
      {"no root, three levels",
       {"Ария", "Штиль", "\n\r", "README", "\n\r"},
       {Told::kFolderHeader, Told::kFile, Told::kSeparator, Told::kFile, Told::kSeparator},
       {"", {"Ария"}, {"Штиль", "README"}}},
      {"one level",
       {"Диск", "Музыка", "обложка", "README", "\n\r"},
       {Told::kStartHeader, Told::kLastLevelFolder, Told::kFile, Told::kFile, Told::kSeparator},
       {"Диск", {}, {"Музыка", "обложка", "README"}}},
      {"three levels",
       {"Диск", "Ария", "герой асфальта", "Штиль", "\n\r", "Кипелов", "\n\r", "обложка", "\n\r"},
       {Told::kStartHeader, Told::kFolderHeader, Told::kLastLevelFolder, Told::kFile,
        Told::kSeparator, Told::kFolderHeader, Told::kSeparator, Told::kFile, Told::kSeparator},
       {"Диск", {"Ария", "Кипелов"}, {"герой асфальта", "Штиль", "обложка"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const KnownListing listing = FromKnownKinds(row.texts, row.kinds);
    EXPECT_EQ(listing.title, row.set.title);
    std::size_t separators = 0;
    for (const Told kind : row.kinds) separators += kind == Told::kSeparator;
    EXPECT_EQ(listing.lines.size(), row.texts.size() - (row.set.title.empty() ? 0 : 1));
    const Set set = SetOf(listing);
    EXPECT_EQ(set.title, row.set.title);
    EXPECT_EQ(set.bold, row.set.bold);
    EXPECT_EQ(set.plain, row.set.plain);
    std::size_t gaps = 0;
    for (const ListingLine& line : listing.lines) gaps += line.kind == LineKind::kSeparator;
    EXPECT_EQ(gaps, separators);
  }
}

TEST(KnownKindsTest, EachKindMapsToHowTheCoverSetsIt) {
  EXPECT_EQ(CoverKindOf(Told::kStartHeader), LineKind::kHeader);
  EXPECT_EQ(CoverKindOf(Told::kFolderHeader), LineKind::kHeader);
  EXPECT_EQ(CoverKindOf(Told::kLastLevelFolder), LineKind::kFolderName);
  EXPECT_EQ(CoverKindOf(Told::kFile), LineKind::kName);
  EXPECT_EQ(CoverKindOf(Told::kSeparator), LineKind::kSeparator);
  // Bytes that are not UTF-8 are shown, as in a listing file.
  const KnownListing listing = FromKnownKinds({"bad\xFF"}, {Told::kFile});
  EXPECT_EQ(listing.lines.at(0).text, "bad\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tamberlo::cover
