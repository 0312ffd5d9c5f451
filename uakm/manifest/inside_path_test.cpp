/*
 * Tests whyOutside against paths that must pass and paths that must be refused, each refusal with
 * the exact reason text it must give.
 */
#include "uakm/manifest/inside_path.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

TEST(InsidePathTest, PathsThatStayInside) {
  // "..a/b.." and ". /x" pass because a component counts as the parent only when it holds nothing
  // but dots and spaces and at least two dots; "dir/" ends in an empty component, which has no
  // dot.
  for (const char* path : {"a", "GAME.ARC/PIC.RAW", "sub\\x", "a/./b", "..a/b..", "a. b/x", ". /x", "dir/"}) {
    EXPECT_EQ(whyOutside(path), std::nullopt) << path;
  }
}

TEST(InsidePathTest, PathsThatCouldLeadOutsideSayWhy) {
  struct Case {
    const char* path;
    const char* why;
  };
  const Case cases[] = {
      {"", "is empty"},
      {"/etc/passwd", "is absolute"},
      {"\\\\server\\share\\x", "is absolute"},
      {"\\x", "is absolute"},
      {"C:x", "has a drive or stream part (\":\")"},
      {"C:\\x", "has a drive or stream part (\":\")"},
      {"file:stream", "has a drive or stream part (\":\")"},
      {"..", "has a \"..\" component"},
      {"../x", "has a \"..\" component"},
      {"a/../../x", "has a \"..\" component"},
      {"a\\..\\x", "has a \"..\" component"},
      {"a/..", "has a \"..\" component"},
      {"a/.../x", "has a \"..\" component"},
      {".. /x", "has a \"..\" component"},
      {"x/. .", "has a \"..\" component"},
  };
  for (const Case& c : cases) EXPECT_EQ(whyOutside(c.path), c.why) << c.path;
}

}  // namespace
}  // namespace uakm
