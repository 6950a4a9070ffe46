// A disc far deeper than a stack holds one call per level goes into the
// catalogue and comes back out as the lister writes it from the disc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/catalog/catalog_fixture.h"
#include "tests/core/disc_images.h"

namespace tamberlo {
namespace {

TEST(DeepDiscTest, AFolderThirtyThousandLevelsDeepIsAddedAndShown) {
  TempTree tree({"Deep/"});
  tree.AddChain("Deep", "d", 30'000, "end.txt");
  const std::string catalog = tree.Path("catalog.sqlite");
  const Outcome added = RunCatalog(tree, catalog, {"add", tree.Path("Deep")});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "1\tDEEP\t30000\t1\t0\n");
  // Text and the page grow with the depth alone; JSON and CSV repeat the
  // path on every line, and the lister's own test reads them that deep.
  for (const char* format : {"text", "html"}) {
    const Outcome listed = RunProgram(TAMBERLO_LIST_EXE, {"--format", format, "-L", "100000", tree.Path("Deep")},
                                      tree.Path("list.out"), tree.Path("list.err"));
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Outcome shown = RunCatalog(tree, catalog, {"show", "--format", format, "-L", "100000", "1"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("end"), std::string::npos) << format;
    EXPECT_TRUE(shown.out == listed.out) << format;
  }
}

}  // namespace
}  // namespace tamberlo
