/*
 * Tests checkFileName at its exact boundary, both for one-byte names and for names whose
 * characters each take two bytes.
 */
#include "file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(CheckFileName, RefusesNamesOverTwoHundredFiftyNineCharacters) {
  const std::string longest(259, 'a');
  EXPECT_TRUE(checkFileName("").ok());
  EXPECT_TRUE(checkFileName(longest).ok());

  const IoStatus refused = checkFileName(longest + "b");
  EXPECT_EQ(refused.code, kInvalidFileName);
  EXPECT_EQ(refused.fileName, longest + "b");
}

TEST(CheckFileName, CountsCharactersNotBytes) {
  std::string czech;
  // This is 518 bytes but only 259 characters, so it passes only because characters are counted
  // rather than bytes.
  for (int i = 0; i < 259; ++i) czech += "\xc5\xbe";  // small z with caron
  EXPECT_TRUE(checkFileName(czech).ok());
  EXPECT_EQ(checkFileName(czech + "\xc5\xbe").code, kInvalidFileName);
}

}  // namespace
}  // namespace platform
