/*
 * Checks how scan items and an end mark pass through a LineHandOff. Put and PutEnd return true
 * only when nothing was pending, which is when the taker has to be woken, and TakeAll empties
 * everything pending in one go.
 */
#include "engine/line_hand_off.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo {
namespace {

std::vector<std::string> Texts(const std::vector<ScanItem>& items) {
  std::vector<std::string> texts;
  for (const ScanItem& item : items) texts.push_back(item.text);
  return texts;
}

TEST(LineHandOffTest, WakeUpOnlyWhenPendingStartsAndItemsComeOutInOrder) {
  LineHandOff hand_off;
  // The stale item and the true flag show that TakeAll overwrites both outputs instead of
  // appending or leaving them.
  std::vector<ScanItem> taken = {{"stale"}};
  bool ended = true;

  EXPECT_TRUE(hand_off.Put({"a", LineKind::kStartHeader}));
  EXPECT_FALSE(hand_off.Put({"/x/b", LineKind::kFile, 5}));
  hand_off.TakeAll(taken, ended);
  EXPECT_EQ(Texts(taken), (std::vector<std::string>{"a", "/x/b"}));
  EXPECT_EQ(taken[0].kind, LineKind::kStartHeader);
  EXPECT_EQ(taken[1].read_error, 5);
  EXPECT_FALSE(ended);

  EXPECT_TRUE(hand_off.Put({"\n\r", LineKind::kSeparator}));
  EXPECT_FALSE(hand_off.PutEnd());
  hand_off.TakeAll(taken, ended);
  EXPECT_EQ(Texts(taken), std::vector<std::string>{"\n\r"});
  EXPECT_TRUE(ended);

  // The end mark is handed out once, so a further take finds neither items nor end.
  hand_off.TakeAll(taken, ended);
  EXPECT_TRUE(taken.empty());
  EXPECT_FALSE(ended);
}

TEST(LineHandOffTest, EndAloneNeedsAWakeUp) {
  LineHandOff hand_off;
  std::vector<ScanItem> taken;
  bool ended = false;
  EXPECT_TRUE(hand_off.PutEnd());
  hand_off.TakeAll(taken, ended);
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tamberlo
