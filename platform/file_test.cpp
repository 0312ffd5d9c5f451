/*
 * Tests File on real files in the folder that InTestFolder provides. It covers exact-count reads
 * and writes, seeking and positions, short reads, and refused counts and positions. It also checks
 * which IoStatus code and file name each kind of refused open carries.
 */
#include "file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileTest : public InTestFolder {};

TEST_F(FileTest, CreatesWritesSeeksAndReadsExactCounts) {
  writeBytes("member", "old and longer content");
  // create() must empty the longer existing content, which is why size() later reports exactly 10.
  File created = File::create(path("member")).value;
  ASSERT_TRUE(created.isOpen());
  EXPECT_TRUE(created.write("0123456789", 10).ok());
  EXPECT_TRUE(created.write(nullptr, 0).ok());
  EXPECT_TRUE(created.close().ok());

  IoResult<File> opened = File::openExisting(path("member"));
  ASSERT_TRUE(opened.status.ok());
  File& file = opened.value;
  EXPECT_EQ(file.size().value, 10);
  EXPECT_TRUE(file.seek(6).ok());
  char bytes[4] = {};
  // Seeking to 6 and reading 3 bytes gives 6, 7 and 8 and leaves the position at 6 + 3 = 9; the
  // fourth zero byte ends the string.
  EXPECT_TRUE(file.read(bytes, 3).ok());
  EXPECT_EQ(std::string(bytes), "678");
  EXPECT_EQ(file.position().value, 9);
  EXPECT_TRUE(file.read(nullptr, 0).ok());
  EXPECT_TRUE(file.close().ok());
}

TEST_F(FileTest, ShortReadsAndRefusedCountsOrPositions) {
  writeBytes("short", "abc");
  File file = File::openExisting(path("short")).value;
  char bytes[8] = {};

  // Only 3 bytes exist, so a request for 4 hits the end and gives kReadPastEnd instead of a
  // partial success.
  const IoStatus pastEnd = file.read(bytes, 4);
  EXPECT_EQ(pastEnd.code, kReadPastEnd);
  EXPECT_EQ(pastEnd.fileName, path("short"));

  EXPECT_TRUE(file.seek(0).ok());
  const IoStatus negativeCount = file.read(bytes, -2);
  EXPECT_FALSE(negativeCount.ok());
  EXPECT_NE(negativeCount.code, kReadPastEnd);
  EXPECT_EQ(file.position().value, 0) << "a refused read moves nothing";

  EXPECT_FALSE(file.seek(-4).ok());
  EXPECT_TRUE(file.seek(100).ok()) << "a position past the end is allowed; reading there is not";
  EXPECT_EQ(file.read(bytes, 1).code, kReadPastEnd);
}

TEST_F(FileTest, RefusedOpensCarryTheirCodeAndName) {
  fs::create_directory(folder_ / "folder");
  writeBytes("plain", "x");
  // 260 characters in all, in a folder that exists.
  std::string tooLong = path("folder/");
  // The name is padded with n up to 260, so only the length rule can refuse it.
  tooLong += std::string(260 - tooLong.size(), 'n');
  const struct {
    std::string name;
    bool create;
    int code;
  } cases[] = {
      {path("missing"), false, kFileNotFound},
      {path("no-folder/missing"), false, kInvalidFileName},
      {path("no-folder/new"), true, kInvalidFileName},
      {path("plain/below-a-file"), true, kInvalidFileName},
      {path("folder"), false, kAccessDenied},
      {path("folder"), true, kAccessDenied},
      {tooLong, true, kInvalidFileName},
  };
  // Each refused open must return a File that is not open and must name the path exactly as given;
  // a path under a missing folder, or under a plain file, gives kInvalidFileName rather than
  // kFileNotFound.
  for (const auto& c : cases) {
    const IoResult<File> result = c.create ? File::create(c.name) : File::openExisting(c.name);
    EXPECT_EQ(result.status.code, c.code) << c.name;
    EXPECT_EQ(result.status.fileName, c.name);
    EXPECT_FALSE(result.value.isOpen());
  }
  EXPECT_FALSE(fs::exists(tooLong)) << "a long name is refused before any file is made";
}

}  // namespace
}  // namespace platform
