/*
 * Pins down one-based character access and the ERangeError thrown for a position outside the text.
 */
#include "platform/core/string_access.h"

#include <gtest/gtest.h>

namespace tamberlo {
namespace {

TEST(StringAccessTest, PositionsAreOneBasedAndChecked) {
  EXPECT_EQ(CharAt("abc", 1), 'a');
  EXPECT_EQ(CharAt("abc", 3), 'c');
  EXPECT_EQ(LastChar("C:/"), '/');
  EXPECT_THROW(CharAt("abc", 0), ERangeError);
  EXPECT_THROW(CharAt("abc", 4), ERangeError);
  EXPECT_THROW(CharAt("abc", -1), ERangeError);
  // An empty text has no last position to read.
  EXPECT_THROW(LastChar(""), ERangeError);
}

}  // namespace
}  // namespace tamberlo
