#include "folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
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

// Another thread stands for another process: on Windows a thread that holds
// the lock would take it again.
bool tryTakeFromAnotherThread(const std::filesystem::path& folder) {
  bool held = false;
  std::thread other([&] {
    IoResult<FolderLock> lock = FolderLock::tryTake(folder.string());
    EXPECT_TRUE(lock.status.ok()) << lock.status.code;
    held = lock.value.held();
  });
  other.join();
  return held;
}

TEST_F(FolderLockTest, TryTakeGivesNothingWhileAnotherHoldsTheLock) {
  {
    IoResult<FolderLock> lock = FolderLock::take(folder_.string());
    ASSERT_TRUE(lock.status.ok()) << lock.status.code;
    EXPECT_FALSE(tryTakeFromAnotherThread(folder_));
  }
  EXPECT_TRUE(tryTakeFromAnotherThread(folder_));
  IoResult<FolderLock> lock = FolderLock::tryTake(folder_.string());
  EXPECT_TRUE(lock.value.held());
  EXPECT_FALSE(folderLockIsFree(folder_));
}

}  // namespace
}  // namespace platform
