/*
 * Runs TryStrToInt over tables of texts, one suite per kind of input, and compares the whole
 * optional, so a refused text must give nullopt and not 0.
 */
#include "platform/core/str_to_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tamberlo {
namespace {

struct Case {
  std::string text;
  std::optional<std::int32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup; the quotes make leading and trailing blanks
// visible in a failing row.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TryStrToIntTest : public testing::TestWithParam<Case> {};

TEST_P(TryStrToIntTest, ReadsTextByTheValueRule) {
  EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().expected);
}

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

INSTANTIATE_TEST_SUITE_P(Decimal, TryStrToIntTest, testing::Values(
    Case{"0", 0},
    Case{" 12", 12},
    Case{"   -0", 0},
    Case{"+7", 7},
    Case{"-5", -5},
    Case{"0000000000012", 12},
    Case{"2147483647", kMax},
    Case{"-2147483648", kMin}));

INSTANTIATE_TEST_SUITE_P(Hexadecimal, TryStrToIntTest, testing::Values(
    Case{"0x1F", 31},
    Case{"0X1f", 31},
    Case{"$ff", 255},
    Case{"  $10", 16},
    Case{"$7FFFFFFF", kMax}));

// Spaces are skipped before the number but not after it, and a tab is not skipped even in front.
INSTANTIATE_TEST_SUITE_P(NoNumber, TryStrToIntTest, testing::Values(
    Case{"", std::nullopt},
    Case{"   ", std::nullopt},
    Case{"+", std::nullopt},
    Case{"-", std::nullopt},
    Case{"$", std::nullopt},
    Case{"0x", std::nullopt},
    Case{"12a", std::nullopt},
    Case{"1.5", std::nullopt},
    Case{"1,5", std::nullopt},
    Case{"12 ", std::nullopt},
    Case{"\t5", std::nullopt},
    Case{"--5", std::nullopt},
    Case{"x10", std::nullopt},
    Case{"$g", std::nullopt},
    Case{"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width "12"
    // The hexadecimal prefix takes the sign's place; it does not follow one.
    Case{"-$10", std::nullopt},
    Case{"+0x1F", std::nullopt},
    Case{"$-1", std::nullopt}));

// 2147483648 is kMax + 1 and -2147483649 is kMin - 1. Hexadecimal does not wrap into negative
// numbers: $FFFFFFFF is refused, not read as -1. The last text is ten times 2^64, which would wrap
// to 0 in a 64-bit accumulator.
INSTANTIATE_TEST_SUITE_P(OutOfRange, TryStrToIntTest, testing::Values(
    Case{"99999999999", std::nullopt},
    Case{"2147483648", std::nullopt},
    Case{"-2147483649", std::nullopt},
    Case{"$80000000", std::nullopt},
    Case{"$FFFFFFFF", std::nullopt},
    Case{"184467440737095516160", std::nullopt}));

}  // namespace
}  // namespace tamberlo
