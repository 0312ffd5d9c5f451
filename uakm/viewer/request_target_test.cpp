/*
 * Checks that parseRequestTarget splits the route from the query and decodes only the query. It
 * must refuse targets without a leading slash, with escapes, spaces or backslashes in the route,
 * with bad query escapes, or with a name given twice.
 */
#include "uakm/viewer/request_target.h"

#include <gtest/gtest.h>

namespace uakm::viewer {
namespace {

TEST(ParseRequestTarget, TakesTheRouteAndDecodesTheQuery) {
  const auto target = parseRequestTarget("/api/bytes?path=GAME%2FA%20B.DBE&member=3&token=ab+c");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->route, "/api/bytes");
  EXPECT_EQ(target->query.at("path"), "GAME/A B.DBE");
  EXPECT_EQ(target->query.at("member"), "3");
  EXPECT_EQ(target->query.at("token"), "ab c");
}

TEST(ParseRequestTarget, RefusesOddTargets) {
  for (const char* bad : {"", "api", "http://evil/", "/a%2Fb", "/..%2f..%2fetc", "/a b", "/x?path=%zz",
                          "/x?path=%4", "/x?a=1&a=2", "/a\\b"}) {
    EXPECT_FALSE(parseRequestTarget(bad)) << bad;
  }
}

TEST(PercentDecode, DecodesEscapesIncludingNulAndSlash) {
  EXPECT_EQ(percentDecode("%2e%2E%2f%00"), std::string("../\0", 4));
  EXPECT_FALSE(percentDecode("%"));
  EXPECT_FALSE(percentDecode("%g0"));
}

}  // namespace
}  // namespace uakm::viewer
