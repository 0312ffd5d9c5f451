/*
 * Checks staysInWorkingFolder against a table of names and expected verdicts. SCOPED_TRACE labels
 * any failing expectation with its name. Names such as "...", "..pic" and "a/..b/c" pass because
 * only a component that is exactly ".." is refused. Mixed separators, as in "sub/..\\pic", are
 * still split at both kinds.
 */
#include "member_name.h"

#include <gtest/gtest.h>

namespace lzw {
namespace {

TEST(MemberName, OnlyNamesInsideTheWorkingFolderPass) {
  struct Case {
    const char* name;
    bool stays;
  };
  const Case cases[] = {
      {"pic.raw", true},
      {"sub/pic.raw", true},
      {"sub\\pic.raw", true},
      {"...", true},
      {"..pic", true},
      {"pic..", true},
      {"a/..b/c", true},
      {"./pic", true},
      {"", true},  // cannot be created, but reaches nowhere
      {"/etc/passwd", false},
      {"\\windows\\win.ini", false},
      {"//server/share", false},
      {"C:pic", false},
      {"c:\\pic", false},
      {"pic:stream", false},
      {"..", false},
      {"../pic", false},
      {"..\\pic", false},
      {"sub/..", false},
      {"sub/../../pic", false},
      {"sub\\..\\..\\pic", false},
      {"sub/..\\pic", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(staysInWorkingFolder(c.name), c.stays);
  }
}

}  // namespace
}  // namespace lzw
