#include "uakm/utilities/latin1_text.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

TEST(Latin1TextTest, EveryByteSurvivesTheRoundTrip) {
  std::string allBytes;
  for (int byte = 0; byte < 256; ++byte) allBytes.push_back(static_cast<char>(byte));
  const std::string text = latin1ToUtf8(allBytes);
  EXPECT_EQ(text.substr(0, 128), allBytes.substr(0, 128));
  EXPECT_EQ(text.size(), 128u + 2 * 128u);
  EXPECT_EQ(utf8ToLatin1(text), allBytes);
}

TEST(Latin1TextTest, CharactersAreTheBytesOfTheSameNumber) {
  EXPECT_EQ(latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(utf8ToLatin1("\xC2\xA0x\xC3\xBF"), std::string("\xA0x\xFF"));
}

TEST(Latin1TextTest, TextThatNoByteStandsForIsRefused) {
  const char* refused[] = {
      "\xC4\x8D",          // U+010D, beyond one byte
      "\xE2\x82\xAC",      // the euro sign
      "\xC3",              // cut short
      "\xC3x",             // not a continuation byte
      "\xA9",              // a bare continuation byte
  };
  for (const char* text : refused) EXPECT_EQ(utf8ToLatin1(text), std::nullopt) << text;
}

}  // namespace
}  // namespace uakm
