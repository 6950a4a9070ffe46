/*
 * Pins down both sides of the range check: results up to the very edge of the type come back
 * exact, and results one step past it throw EIntOverflow.
 */
#include "platform/core/checked_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tamberlo {
namespace {

using Limits = std::numeric_limits<std::int32_t>;

TEST(CheckedIntTest, ResultsThatFitAreExact) {
  EXPECT_EQ(CheckedDec<std::int32_t>(1), 0);
  EXPECT_EQ(CheckedDec<std::int32_t>(0), -1);
  EXPECT_EQ(CheckedDec<std::int32_t>(Limits::min() + 1), Limits::min());
  EXPECT_EQ(CheckedInc<std::int32_t>(Limits::max() - 1), Limits::max());
  EXPECT_EQ(CheckedAdd<std::int32_t>(Limits::max(), Limits::min()), -1);
  // 46340 is the largest integer whose square still fits in an int32_t.
  EXPECT_EQ(CheckedMul<std::int32_t>(-46340, 46340), -2147395600);
}

TEST(CheckedIntTest, OverflowRaisesInsteadOfWrapping) {
  EXPECT_THROW(CheckedDec<std::int32_t>(Limits::min()), EIntOverflow);
  EXPECT_THROW(CheckedInc<std::int32_t>(Limits::max()), EIntOverflow);
  EXPECT_THROW(CheckedAdd<std::int32_t>(Limits::max(), 1), EIntOverflow);
  EXPECT_THROW(CheckedSub<std::int32_t>(0, Limits::min()), EIntOverflow);
  // The product is 2^31, one more than the largest int32_t.
  EXPECT_THROW(CheckedMul<std::int32_t>(65536, 32768), EIntOverflow);
  EXPECT_THROW(CheckedDec<std::uint32_t>(0u), EIntOverflow);
}

}  // namespace
}  // namespace tamberlo
