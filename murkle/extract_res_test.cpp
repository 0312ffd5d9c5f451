/*
 * Tests ExtractRes and findResource against the lzw program that the build embedded, whose bytes
 * are read from the path in UAKM_LZW_FILE. The extracted file must equal those bytes exactly, even
 * when it replaces a longer file. Lookup must ignore letter case and must still tell near-miss
 * names apart. A missing resource must end the process with the EResNotFound report and leave no
 * file behind. The death test accepts either line-ending style.
 */
#include "extract_res.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "platform/test_folder.h"

namespace murkle {
namespace {

namespace fs = std::filesystem;

std::vector<char> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // istreambuf_iterator copies every byte, whitespace included; a file that cannot be opened gives
  // an empty vector.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lzw program that the build embedded in this test.
const std::vector<char>& BuiltLzw() {
  // The built program is read once per process and shared by every test.
  static const std::vector<char> bytes = FileBytes(UAKM_LZW_FILE);
  return bytes;
}

class ExtractResTest : public platform::InTestFolder {};

TEST_F(ExtractResTest, WritesTheEmbeddedLzwByteForByteOverAnOlderFile) {
  // Guards against a comparison between two empty vectors, which an unreadable path would produce.
  ASSERT_GT(BuiltLzw().size(), 1000u);
  // The older file is 100 bytes longer, so an equal result shows that the file was cut to the new
  // length rather than written over in place.
  writeBytes("lzw.exe", std::string(BuiltLzw().size() + 100, 'x'));
  ExtractRes("EXEFILE", "lzw_exe", path("lzw.exe"));
  EXPECT_TRUE(FileBytes(path("lzw.exe")) == BuiltLzw()) << "the extracted program differs from the built lzw";
}

TEST(FindResource, MatchesTypeAndNameRegardlessOfLetterCase) {
  for (const auto& [type, name] : {std::pair{"EXEFILE", "LZW_EXE"}, {"exefile", "lzw_exe"},
                                   {"ExeFile", "Lzw_Exe"}}) {
    const auto found = platform::findResource(type, name);
    ASSERT_TRUE(found) << type << " " << name;
    EXPECT_EQ(found->size(), BuiltLzw().size());
  }
  // Names that are a prefix or an extension of the real one, a wrong type and empty strings must
  // all fail.
  for (const auto& [type, name] : {std::pair{"EXEFILE", "LZW"}, {"EXEFILE", "LZW_EXE2"},
                                   {"BITMAP", "LZW_EXE"}, {"", ""}}) {
    EXPECT_FALSE(platform::findResource(type, name)) << type << " " << name;
  }
}

using ExtractResDeathTest = ExtractResTest;

TEST_F(ExtractResDeathTest, MissingResourceEndsTheRunWithItsReport) {
  // The pattern allows anything after the module name and either line-ending style.
  EXPECT_EXIT(ExtractRes("EXEFILE", "lzw_dll", path("lzw.exe")), testing::ExitedWithCode(1),
              "^Exception EResNotFound in module murkle_tests.* at \\w+\\.\r?\n"
              "Resource lzw_dll not found\\.\r?\n\r?\n$");
  // The lookup fails before the file would be created, so no "lzw.exe" appears.
  EXPECT_FALSE(fs::exists(path("lzw.exe")));
}

}  // namespace
}  // namespace murkle
