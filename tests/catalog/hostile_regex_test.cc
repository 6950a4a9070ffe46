// Regular expressions that would take a backtracking matcher's time or
// memory without end: each is refused at once with one line, or answered in
// time linear in the names, over names as long as a disc's names get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/name_pattern.h"
#include "tests/catalog/catalog_fixture.h"

namespace tamberlo {
namespace {

struct HostileCase {
  const char* pattern;
  int status;
  std::string out;  ///< standard output; standard error when status is 2
};

TEST(HostileRegexTest, IsRefusedInOneLineOrAnsweredAtOnce) {
  TempTree tree;
  const std::string catalog = tree.Path("catalog.sqlite");
  const std::string a250(250, 'a');
  // Named apart: GCC 12 with ThreadSanitizer misjudges the bounds of a
  // concatenation inside the braced list.
  std::string a249b(249, 'a');
  a249b += 'b';
  std::string folder = a250;
  folder += '/';
  {
    const std::unique_ptr<CatalogStore> store = OpenCatalog(catalog);
    StoreDisc(*store, "LONG", {{a250, 1, 0}, {a249b, 1, 0}, {folder, -1, 0}});
  }
  const std::string refused = "tamberlo-catalog: bad regular expression: ";
  const HostileCase cases[] = {
      {"(.*){1,32000}", 2, refused + "more than 1000 repetitions: {1,32000}\n"},
      {"((a{100}){100}){100}", 2, refused + "more than 1000 repetitions: {100}\n"},
      {"^(a+)\\1$", 2, refused + "backreferences (\\1) are not supported\n"},
      {"(a*)*\\2b", 2, refused + "backreferences (\\2) are not supported\n"},
      {"(?=a)", 2, refused + "invalid perl operator: (?=\n"},
      {"(unclosed", 2, refused + "missing ): (unclosed\n"},
      {"[z-a]", 2, refused + "invalid character class range: z-a\n"},
      {"\\pL{1000}\\pL{1000}\\pL{1000}", 2, refused + "too large to run in 8 MiB\n"},
      // Run, not refused: what would backtrack without end, answered at once.
      {"^(a|aa)*c$", 1, ""},
      {"(a*)*(a*)*(a*)*c", 1, ""},
      {"^(.*){1,1000}b$", 0, "LONG\t/" + std::string(249, 'a') + "b\n"},
      {"^(a|aa)+$", 0, "LONG\t/" + a250 + "\nLONG\t/" + a250 + "/\n"},
  };
  for (const HostileCase& c : cases) {
    const Outcome found = RunCatalog(tree, catalog, {"find", "--regex", c.pattern});
    EXPECT_EQ(found.status, c.status) << c.pattern;
    EXPECT_EQ(c.status == 2 ? found.err : found.out, c.out) << c.pattern;
    EXPECT_EQ(c.status == 2 ? found.out : found.err, "") << c.pattern;
  }
}

// The reason comes from the pattern's own bytes, which may hold anything:
// the line stays one line.
TEST(HostileRegexTest, TheReasonIsOneLineWhateverThePatternHolds) {
  const auto compiled = NamePattern::Compile(NamePattern::Form::kRegex, "a\nb\x1b(");
  ASSERT_FALSE(compiled);
  EXPECT_EQ(compiled.why().detail,
            "bad regular expression: missing ): a\xEF\xBF\xBD" "b\xEF\xBF\xBD(");
}

}  // namespace
}  // namespace tamberlo
