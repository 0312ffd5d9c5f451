/*
 * Checks that lowerAscii lowers A to Z alone, leaving their ASCII neighbours and non-ASCII bytes
 * as they are.
 */
#include "uakm/utilities/ascii_text.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

TEST(AsciiText, OnlyTheLettersAToZAreLowered) {
  const struct {
    const char* text;
    const char* lower;
  } cases[] = {
      {"DATA.AP", "data.ap"},
      {"@AZ[`az{", "@az[`az{"},
      {"\xC3\x84X\xC3\xA4", "\xC3\x84x\xC3\xA4"},  // "ÄXä": only the X changes
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lowerAscii(c.text), c.lower) << c.text;
}

}  // namespace
}  // namespace uakm
