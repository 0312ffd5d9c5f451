/*
 * Checks pathExtension on a table of paths, among them "/" that does not end the search, and
 * upper-casing that touches only a to z.
 */
#include "extension.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// "DATA.AP:stream" gives empty because a colon follows the dot. "DATA." gives just ".", and ".ap"
// is extension from its first byte.
TEST(PathExtension, FindsTheLastDotUnlessASeparatorFollows) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"input.dbe", ".dbe"},
      {"DATA.AP", ".AP"},
      {"archive.tar.ap", ".ap"},
      {"DATA.", "."},
      {".ap", ".ap"},
      {"", ""},
      {"DATA", ""},
      {"OLD.DIR\\DATA", ""},
      {"C:DATA", ""},
      {"C:\\GAME\\DATA.AP", ".AP"},
      {"OLD.DIR/DATA", ".DIR/DATA"},
      {"game/DATA", ""},
      {"DATA.AP:stream", ""},
      {"DATA.AP\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pathExtension(c.path), c.extension) << c.path;
}

// "`" and "{", the neighbours of a and z, stay as they are, as do bytes above 127.
TEST(UpperCaseAscii, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCaseAscii(".raw"), ".RAW");
  EXPECT_EQ(upperCaseAscii(".Raw.bak"), ".RAW.BAK");
  EXPECT_EQ(upperCaseAscii("az AZ 09 `{@["), "AZ AZ 09 `{@[");
  // Bytes of other scripts pass unchanged: "\xc3\xa1" is a small a with acute.
  EXPECT_EQ(upperCaseAscii(".\xc3\xa1p\xe1"), ".\xc3\xa1P\xe1");
}

}  // namespace
}  // namespace platform
