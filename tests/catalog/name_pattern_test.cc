// The run of characters a regular expression's every match must hold: what
// lets find skip the names without it. A run that is not sure would lose
// matches, so each case also says where none may be taken.
#include "catalog/name_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tamberlo {
namespace {

TEST(RegexLiteralTest, TakesOnlyWhatEveryMatchHolds) {
  const std::pair<const char*, const char*> cases[] = {
      {"^DSC0[0-9]+7\\.NEF$", "7.NEF"},
      {"dsc|nef", ""},          // either side may match alone
      {"coz?ver", "VER"},       // an optional letter ends the run before it
      {"ab*cd", "CD"},
      {"x{2}yz", "YZ"},
      {"ab+cd", "AB"},
      {"(abc)def", "DEF"},      // a group may be optional or repeated
      {"[]abc]def", "DEF"},
      {"[[:alpha:]]ghj", "GHJ"},
      {"a.b\\wcd", "CD"},
      {"sk", ""},               // "ſ", "ı" and the Kelvin sign match these
      {"песня", ""},
      {"(unclosed", ""},
      // RE2's escapes: inside brackets, and those longer than one character.
      {"[\\]a]bc", "BC"},
      {"\\pLabc", "ABC"},
      {"\\p{Greek}xy", "XY"},
      {"\\x41bc", "BC"},
      {"\\x{41}bc", "BC"},
      {"\\101bc", "BC"},
      {"\\Qab|c\\Edef", "DEF"},
  };
  for (const auto& [re, literal] : cases) EXPECT_EQ(RegexLiteral(re), literal) << re;
}

}  // namespace
}  // namespace tamberlo
