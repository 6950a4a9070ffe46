#include "engine/line_hand_off.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo {
namespace {

TEST(LineHandOffTest, WakeUpOnlyWhenPendingStartsAndItemsComeOutInOrder) {
  LineHandOff hand_off;
  std::vector<std::string> taken = {"stale"};
  bool ended = true;

  EXPECT_TRUE(hand_off.PutLine("a"));
  EXPECT_FALSE(hand_off.PutLine("b"));
  hand_off.TakeAll(taken, ended);
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(ended);

  EXPECT_TRUE(hand_off.PutLine("\n\r"));
  EXPECT_FALSE(hand_off.PutEnd());
  hand_off.TakeAll(taken, ended);
  EXPECT_EQ(taken, std::vector<std::string>{"\n\r"});
  EXPECT_TRUE(ended);

  hand_off.TakeAll(taken, ended);
  EXPECT_TRUE(taken.empty());
  EXPECT_FALSE(ended);
}

TEST(LineHandOffTest, EndAloneNeedsAWakeUp) {
  LineHandOff hand_off;
  std::vector<std::string> taken;
  bool ended = false;
  EXPECT_TRUE(hand_off.PutEnd());
  hand_off.TakeAll(taken, ended);
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tamberlo
