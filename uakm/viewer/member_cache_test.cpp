#include "uakm/viewer/member_cache.h"

#include <gtest/gtest.h>

namespace uakm::viewer {
namespace {

std::shared_ptr<const CachedMember> member(std::size_t size, std::uint8_t fill) {
  return std::make_shared<const CachedMember>(CachedMember{Bytes(size, fill), std::nullopt});
}

TEST(MemberCache, KeepsWithinItsBytesLettingTheLeastLatelyAskedForGo) {
  MemberCache cache(100);
  cache.keep("a", member(40, 1));
  cache.keep("b", member(40, 2));
  ASSERT_TRUE(cache.find("a"));  // now b is the least lately asked for
  cache.keep("c", member(40, 3));
  EXPECT_FALSE(cache.find("b"));
  ASSERT_TRUE(cache.find("a"));
  EXPECT_EQ(cache.find("a")->bytes, Bytes(40, 1));
  EXPECT_EQ(cache.find("c")->bytes, Bytes(40, 3));
  EXPECT_EQ(cache.keptBytes(), 80u);
  // One over the whole limit is not kept, and drives nothing out.
  cache.keep("huge", member(101, 4));
  EXPECT_FALSE(cache.find("huge"));
  EXPECT_EQ(cache.keptBytes(), 80u);
  // Kept again under the same key: the new one replaces the old, counted once.
  cache.keep("a", member(10, 5));
  EXPECT_EQ(cache.find("a")->bytes, Bytes(10, 5));
  EXPECT_EQ(cache.keptBytes(), 50u);
}

TEST(MemberCache, AFileChangedSinceHasAnotherKey) {
  const std::string keys[] = {
      MemberCache::keyOf("x.dbe", 0, 100, 7), MemberCache::keyOf("x.dbe", 0, 100, 8),
      MemberCache::keyOf("x.dbe", 0, 101, 7), MemberCache::keyOf("x.dbe", 1, 100, 7),
      MemberCache::keyOf("y.dbe", 0, 100, 7), MemberCache::keyOf("x.db", 0, 100, 7),
  };
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    for (std::size_t k = i + 1; k < std::size(keys); ++k) EXPECT_NE(keys[i], keys[k]) << i << " " << k;
  }
}

}  // namespace
}  // namespace uakm::viewer
