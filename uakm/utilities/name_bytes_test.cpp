/*
 * Runs every name_bytes function over a table of names. Each case gives the bytes, whether they
 * are UTF-8 and their expected readable form. Every case must also escape into valid UTF-8 and
 * survive a trip through hex. A second test checks that bytesFromHex refuses odd lengths,
 * non-digits, upper case and spaces.
 */
#include "uakm/utilities/name_bytes.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

struct NameCase {
  const char* bytes;
  bool utf8;
  const char* readable;
};

class NameBytesTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameBytesTest, ReadsAsTextWithWhatIsNotTextEscaped) {
  const NameCase& name = GetParam();
  EXPECT_EQ(isUtf8(name.bytes), name.utf8);
  EXPECT_EQ(readableText(name.bytes), name.readable);
  EXPECT_TRUE(isUtf8(readableText(name.bytes)));
  // The optional equals the string only when decoding succeeds, so this also checks that
  // hexFromBytes writes only digits that bytesFromHex accepts.
  EXPECT_EQ(bytesFromHex(hexFromBytes(name.bytes)), std::string(name.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameBytesTest,
    testing::Values(NameCase{"PIC.DBE", true, "PIC.DBE"},
                    NameCase{"\xC5\xA1\xC3\xA9NA.DBE", true, "\xC5\xA1\xC3\xA9NA.DBE"},  // UTF-8
                    NameCase{"\x8a\xe8NA.DBE", false, "\\x8a\\xe8NA.DBE"},                // code page 852
                    NameCase{"\xfa\xf8" "ad", false, "\\xfa\\xf8ad"},
                    NameCase{"caf\xC3", false, "caf\\xc3"},                                 // cut short
                    NameCase{"\xC0\xAF", false, "\\xc0\\xaf"},                              // overlong
                    NameCase{"a\xED\xA0\x80z", false, "a\\ud800z"},                        // lone surrogate
                    NameCase{"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"}));

TEST(HexTest, RefusesWhatIsNotPairsOfLowerCaseDigits) {
  for (const char* hex : {"a", "0g", "AB", "8a e8"}) EXPECT_EQ(bytesFromHex(hex), std::nullopt) << hex;
  // Built with an explicit length of 3, since a C string would stop at the zero byte.
  EXPECT_EQ(hexFromBytes(std::string("\x8a\x00z", 3)), "8a007a");
}

}  // namespace
}  // namespace uakm
