#include "extract_res.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resource.h"

namespace murkle {
namespace {

namespace fs = std::filesystem;

std::vector<char> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lzw program that the build embedded in this test.
const std::vector<char>& BuiltLzw() {
  static const std::vector<char> bytes = FileBytes(UAKM_LZW_FILE);
  return bytes;
}

fs::path TestFile(const std::string& name) {
  return fs::temp_directory_path() / ("murkle_extract_res_test_" + name);
}

TEST(ExtractRes, WritesTheEmbeddedLzwByteForByteOverAnOlderFile) {
  ASSERT_GT(BuiltLzw().size(), 1000u);
  const fs::path target = TestFile("lzw.exe");
  std::ofstream(target, std::ios::binary) << std::string(BuiltLzw().size() + 100, 'x');
  ExtractRes("EXEFILE", "lzw_exe", target.string());
  EXPECT_TRUE(FileBytes(target) == BuiltLzw()) << "the extracted program differs from the built lzw";
  fs::remove(target);
}

TEST(FindResource, MatchesTypeAndNameRegardlessOfLetterCase) {
  for (const auto& [type, name] : {std::pair{"EXEFILE", "LZW_EXE"}, {"exefile", "lzw_exe"},
                                   {"ExeFile", "Lzw_Exe"}}) {
    const auto found = platform::findResource(type, name);
    ASSERT_TRUE(found) << type << " " << name;
    EXPECT_EQ(found->size(), BuiltLzw().size());
  }
  for (const auto& [type, name] : {std::pair{"EXEFILE", "LZW"}, {"EXEFILE", "LZW_EXE2"},
                                   {"BITMAP", "LZW_EXE"}, {"", ""}}) {
    EXPECT_FALSE(platform::findResource(type, name)) << type << " " << name;
  }
}

TEST(ExtractResDeathTest, MissingResourceEndsTheRunWithItsReport) {
  const fs::path target = TestFile("never_written");
  EXPECT_EXIT(ExtractRes("EXEFILE", "lzw_dll", target.string()), testing::ExitedWithCode(1),
              "^Exception EResNotFound in module murkle_tests.* at \\w+\\.\r?\n"
              "Resource lzw_dll not found\\.\r?\n\r?\n$");
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace murkle
