/*
 * Tests moveFileReplacing, deleteFile and fileExists on real files, using the folder and the
 * writeBytes, readBytes and path helpers that InTestFolder provides.
 */
#include "file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public InTestFolder {};

TEST_F(FileSystemTest, MoveReplacesAnExistingTarget) {
  writeBytes("temp2", "decoded");
  writeBytes("out.raw", "an older and longer file");
  // The old target is longer than the new content, so an exact match shows the whole file was
  // replaced and not overwritten in place.
  ASSERT_TRUE(moveFileReplacing(path("temp2"), path("out.raw")).ok());
  EXPECT_EQ(readBytes("out.raw"), "decoded");
  EXPECT_FALSE(fileExists(path("temp2")));
}

TEST_F(FileSystemTest, RefusedMoveKeepsTheSourceAndNamesTheTarget) {
  writeBytes("temp2", "decoded");
  // The target's folder does not exist, so the move fails, and the status must name the target
  // rather than the source.
  const IoStatus moved = moveFileReplacing(path("temp2"), path("missing/out.raw"));
  EXPECT_FALSE(moved.ok());
  EXPECT_EQ(moved.fileName, path("missing/out.raw"));
  EXPECT_NE(moved.systemError, 0) << "the operating system's reason is kept for the message";
  EXPECT_EQ(readBytes("temp2"), "decoded");
}

TEST_F(FileSystemTest, DeletesFilesAndTellsWhatIsThere) {
  writeBytes("temp1", "payload");
  fs::create_directory(folder_ / "folder");
  EXPECT_TRUE(fileExists(path("temp1")));
  EXPECT_TRUE(fileExists(path("folder")));
  EXPECT_TRUE(deleteFile(path("temp1")).ok());
  EXPECT_FALSE(fileExists(path("temp1")));
  EXPECT_EQ(deleteFile(path("temp1")).code, kFileNotFound);
  // Deleting a folder fails and leaves it in place, even though fileExists reports folders as
  // well.
  EXPECT_FALSE(deleteFile(path("folder")).ok()) << "only files are deleted";
  EXPECT_TRUE(fileExists(path("folder")));
}

}  // namespace
}  // namespace platform
