// A disc's names value: any byte in a name, a count that cannot drift, and
// a search that never matches across two names.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/disc_names.h"
#include "catalog/staged_disc.h"

namespace tamberlo {
namespace {

std::string Names(const std::vector<std::string>& folded) {
  std::string names;
  for (const std::string& name : folded) AppendFoldedName(names, name);
  return names;
}

/// "position:name" of every name holding needle, and the count.
std::string Holding(const std::string& names, std::string_view needle) {
  std::string found;
  const std::optional<std::int64_t> count =
      ForEachNameHolding(names, needle, [&found](std::int64_t at, std::string_view name) {
        found += std::to_string(at) + ":" + std::string(name) + " ";
      });
  return found + (count ? "count " + std::to_string(*count) : "damaged");
}

// The pieces one after another; kept out of operator+ chains, where GCC 12
// at -O1 with ThreadSanitizer warns of bounds it misjudges.
std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string whole;
  for (const std::string_view piece : pieces) whole.append(piece);
  return whole;
}

TEST(DiscNamesTest, KeepsEveryByteAndTheCount) {
  const std::string zeros(300, '\0');
  const std::string song("SO\0NG", 5);
  const std::string nul(1, '\0');
  const std::string long_name = Cat({std::string(200, 'X'), "NG"});
  const std::string names = Names({"A", song, "", nul, zeros, long_name, "CD"});
  const struct {
    std::string needle;
    std::string found;
  } cases[] = {
      {"", Cat({"0:A 1:", song, " 2: 3:", nul, " 4:", zeros, " 5:", long_name, " 6:CD count 7"})},
      {"NG", Cat({"1:", song, " 5:", long_name, " count 7"})},
      {nul, Cat({"1:", song, " 3:", nul, " 4:", zeros, " count 7"})},
      // The bytes between two names are no name's: "A", its end, "SO" and
      // "NG", the length of "" and of the next are never matched.
      {std::string("A\x05S", 3), "count 7"},
      {std::string("NG\x00", 3), "count 7"},
      {"ZZZ", "count 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Holding(names, c.needle), c.found) << c.needle;
  EXPECT_EQ(Holding("", "A"), "count 0");
}

TEST(DiscNamesTest, AValueThatDoesNotParseIsDamaged) {
  const std::string names = Names({"ONE", std::string(200, 'X')});
  for (const std::string& bad : {names.substr(0, names.size() - 1), names.substr(0, 5),
                                 std::string("\x80\x80\x80\x80\x80\x01", 6), std::string("\xFF", 1)}) {
    EXPECT_TRUE(Holding(bad, "").ends_with("damaged")) << bad.size();
    EXPECT_FALSE(ForEachNameHolding(bad, "X", [](std::int64_t, std::string_view) {})) << bad.size();
  }
}

// A disc larger than memory keeps goes on through a temporary file, and
// comes back the same, extremes included.
TEST(StagedDiscTest, EntriesComeBackAsKeptThroughTheTemporaryFile) {
  for (const std::size_t spill : {std::size_t{64}, StagedDisc::kSpillBytes}) {
    StagedDisc staged(spill);
    std::vector<std::string> kept;
    const auto text = [](const StagedEntry& e) {
      return std::to_string(e.number) + " " + std::to_string(e.parent) + " " + (e.folder ? "d " : "f ") +
             std::string(e.name) + " " + std::to_string(e.size) + " " + std::to_string(e.mtime);
    };
    const std::int64_t extremes[] = {0, -1, 1, INT64_MIN, INT64_MAX, 1'000'000'000'000};
    for (int i = 0; i < 1000; ++i) {
      StagedEntry entry;
      entry.parent = i < 10 ? 0 : i / 2;
      entry.folder = i % 3 == 0;
      const std::string name = "name" + std::string(static_cast<std::size_t>(i % 7), '\0') + std::to_string(i);
      entry.name = name;
      entry.size = i % 5 == 0 ? -1 : extremes[i % 6] == INT64_MIN ? INT64_MAX : std::abs(extremes[i % 6]);
      entry.mtime = extremes[i % 6];
      entry.number = staged.Add(entry.parent, entry.name, entry.folder, entry.size, entry.mtime);
      ASSERT_EQ(entry.number, i + 1);
      kept.push_back(text(entry));
    }
    std::vector<std::string> back;
    EXPECT_TRUE(staged.ForEach([&](const StagedEntry& entry) {
      back.push_back(text(entry));
      return true;
    }));
    EXPECT_EQ(back, kept) << spill;
    EXPECT_EQ(staged.Error(), 0);
    // It can be read again, and stopped.
    int seen = 0;
    EXPECT_FALSE(staged.ForEach([&seen](const StagedEntry&) { return ++seen < 3; }));
    EXPECT_EQ(seen, 3);
  }
}

}  // namespace
}  // namespace tamberlo
