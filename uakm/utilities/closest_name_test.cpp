/*
 * Checks editDistance on each kind of edit in both directions, and closestName against a list of
 * commands, including ties and an empty list.
 */
#include "uakm/utilities/closest_name.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

TEST(EditDistance, CountsEachKindOfEditOnce) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  // "kitten" to "sitting" takes three: k to s, e to i, and an inserted g.
  for (const Case& c : {Case{"", "", 0}, Case{"", "abc", 3}, Case{"unpack", "unpack", 0}, Case{"unpak", "unpack", 1},
                        Case{"--widht", "--width", 1}, Case{"pakc", "pack", 1}, Case{"verfiy", "verify", 1},
                        Case{"list", "view", 3}, Case{"kitten", "sitting", 3}}) {
    EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

TEST(ClosestName, SuggestsOnlyANearName) {
  const std::vector<std::string> commands{"list", "verify", "unpack", "pack", "picture", "view"};
  struct Case {
    const char* typed;
    std::optional<std::string> expected;
  };
  // "x" allows one edit, yet no command lies that close; "sample.ap" and "frobnicate" allow three,
  // and every command is further.
  for (const Case& c : {Case{"unpak", "unpack"}, Case{"pakc", "pack"}, Case{"pictures", "picture"},
                        Case{"lsit", "list"}, Case{"x", std::nullopt}, Case{"sample.ap", std::nullopt},
                        Case{"frobnicate", std::nullopt}}) {
    EXPECT_EQ(closestName(c.typed, commands), c.expected) << c.typed;
  }
  // Of two names at the same distance the first one listed wins.
  EXPECT_EQ(closestName("--pictur", {"--picture", "--pictures"}), "--picture");
  // With no names to compare, nothing is suggested.
  EXPECT_EQ(closestName("anything", {}), std::nullopt);
}

}  // namespace
}  // namespace uakm
