#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "extract_res.h"

namespace murkle {
namespace {

namespace fs = std::filesystem;

TEST(ExtractResPosix, TheWrittenProgramCanBeStarted) {
  const fs::path target = fs::temp_directory_path() / "murkle_extract_res_posix_test_lzw.exe";
  std::ofstream(target) << "an older file that nobody may start";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ExtractRes("EXEFILE", "LZW_EXE", target.string());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  fs::remove(target);
}

TEST(ExtractResPosixDeathTest, AShortWriteEndsTheRunWithItsReport) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  EXPECT_EXIT(ExtractRes("EXEFILE", "lzw_exe", "/dev/full"), testing::ExitedWithCode(1),
              "^Exception EWriteError in module murkle_tests at [0-9A-F]{8}\\.\n"
              "Stream write error\\.\n\n$");
}

}  // namespace
}  // namespace murkle
