/*
 * Runs two POSIX checks of ExtractRes. The written file must get mode 0755 even when an older file
 * there allowed no one to execute it. A write to /dev/full, which refuses writes for lack of
 * space, must end the process with status 1 and the EWriteError report.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "extract_res.h"
#include "platform/test_folder.h"

namespace murkle {
namespace {

namespace fs = std::filesystem;

class ExtractResPosixTest : public platform::InTestFolder {};

TEST_F(ExtractResPosixTest, TheWrittenProgramCanBeStarted) {
  writeBytes("lzw.exe", "an older file that nobody may start");
  // Leaves the older file readable and writable by its owner only, so a 0755 result shows that
  // ExtractRes set the mode itself.
  fs::permissions(path("lzw.exe"), fs::perms::owner_read | fs::perms::owner_write);
  ExtractRes("EXEFILE", "LZW_EXE", path("lzw.exe"));
  struct stat info {};
  ASSERT_EQ(::stat(path("lzw.exe").c_str(), &info), 0);
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST(ExtractResPosixDeathTest, AShortWriteEndsTheRunWithItsReport) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  // The lower-case name still finds the resource because matching ignores letter case; the
  // report's address must be eight hexadecimal digits.
  EXPECT_EXIT(ExtractRes("EXEFILE", "lzw_exe", "/dev/full"), testing::ExitedWithCode(1),
              "^Exception EWriteError in module murkle_tests at [0-9A-F]{8}\\.\n"
              "Stream write error\\.\n\n$");
}

}  // namespace
}  // namespace murkle
