#include "folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "folder_lock_probe.h"
#include "test_folder.h"

namespace platform {
namespace {

using FolderLockTest = InTestFolder;

TEST_F(FolderLockTest, HoldsTheFolderUntilDestroyedAndLeavesNothingInIt) {
  {
    IoResult<FolderLock> lock = FolderLock::take(folder_.string());
    ASSERT_TRUE(lock.status.ok()) << lock.status.code;
    EXPECT_FALSE(folderLockIsFree(folder_));
    const FolderLock moved = std::move(lock.value);
    EXPECT_FALSE(folderLockIsFree(folder_));
  }
  EXPECT_TRUE(folderLockIsFree(folder_));
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace platform
