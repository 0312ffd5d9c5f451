/*
 * Checks that every UTF-16 name, including broken surrogates, survives a trip through WTF-8, that
 * valid text comes out as plain UTF-8, and that bytes forming no character become U+FFFD.
 */
#include "platform/wide_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WideTextTest, EveryNameComesBackAsItWas) {
  const std::u16string names[] = {
      u"PIC.DBE", u"\u0161\u00e9NA.DBE", u"\U0001F600",
      std::u16string{u'\xD800', u'x'},       // lone high surrogate
      std::u16string{u'x', u'\xDC00'},       // lone low surrogate
      std::u16string{u'\xDC00', u'\xD800'},   // the pair the wrong way round
  };
  // Each name goes to bytes and back and must match exactly.
  for (const std::u16string& name : names) EXPECT_EQ(utf16FromWtf8(wtf8FromUtf16(name)), name);
}

TEST(WideTextTest, ValidNamesAreUtf8) {
  EXPECT_EQ(wtf8FromUtf16(u"\u0161\U0001F600"), "\xC5\xA1\xF0\x9F\x98\x80");
  EXPECT_EQ(wtf8FromUtf16(std::u16string(1, u'\xD800')), "\xED\xA0\x80");
}

TEST(WideTextTest, BytesThatAreNoCharacterBecomeTheReplacement) {
  EXPECT_EQ(utf16FromWtf8("a\x8a" "b"), u"a\uFFFDb");
  EXPECT_EQ(utf16FromWtf8("\xC3"), u"\uFFFD");
  // C0 is no lead byte and AF is no lead either, so each becomes its own replacement.
  EXPECT_EQ(utf16FromWtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
}

}  // namespace
}  // namespace platform
