#include "platform/core/scoped_hook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tamberlo {
namespace {

// Nested installers, as a fixture's observer and a test's own: each puts
// back exactly the hook it replaced, the outermost leaves the slot empty.
TEST(ScopedHookTest, NestedHooksComeBackInTurn) {
  std::function<std::string()> slot;
  {
    const ScopedHook<std::function<std::string()>> outer(slot, [] { return std::string("outer"); });
    EXPECT_EQ(slot(), "outer");
    {
      const ScopedHook<std::function<std::string()>> inner(slot, [] { return std::string("inner"); });
      EXPECT_EQ(slot(), "inner");
    }
    EXPECT_EQ(slot(), "outer");
  }
  EXPECT_FALSE(slot);
}

}  // namespace
}  // namespace tamberlo
