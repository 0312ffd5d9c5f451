/*
 * Tests FolderLock through the platform's folderLockIsFree probe, with a second thread standing in
 * for another holder. A taken lock must survive a move, end with its last owner and leave the
 * folder empty. tryTake must report a lock held elsewhere as an ok status with an unheld value. A
 * table of held and asked modes checks that shared locks coexist and an exclusive one excludes all
 * others.
 */
#include "folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
    // After the move both the moved-from value in lock and moved are alive until the block ends;
    // the folder must stay locked throughout.
    const FolderLock moved = std::move(lock.value);
    EXPECT_FALSE(folderLockIsFree(folder_));
  }
  EXPECT_TRUE(folderLockIsFree(folder_));
  // The lock lives outside the folder, so taking and releasing it must leave no file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// Another thread stands for another process.
bool tryTakeFromAnotherThread(const std::filesystem::path& folder,
                              FolderLock::Mode mode = FolderLock::Mode::exclusive) {
  bool held = false;
  // held is captured by reference; join() before returning makes the thread's write visible here.
  std::thread other([&] {
    IoResult<FolderLock> lock = FolderLock::tryTake(folder.string(), mode);
    EXPECT_TRUE(lock.status.ok()) << lock.status.code;
    // The thread's lock is released when the lambda ends, so the result tells only whether it
    // could be had at that moment.
    held = lock.value.held();
  });
  other.join();
  return held;
}

TEST_F(FolderLockTest, TryTakeGivesNothingWhileAnotherHoldsTheLock) {
  {
    IoResult<FolderLock> lock = FolderLock::take(folder_.string());
    ASSERT_TRUE(lock.status.ok()) << lock.status.code;
    // Being refused is not an error: the status is ok and the value is simply not held.
    EXPECT_FALSE(tryTakeFromAnotherThread(folder_));
  }
  EXPECT_TRUE(tryTakeFromAnotherThread(folder_));
  // This lock stays alive to the end of the test, which is why the probe below sees the folder
  // taken.
  IoResult<FolderLock> lock = FolderLock::tryTake(folder_.string());
  EXPECT_TRUE(lock.value.held());
  EXPECT_FALSE(folderLockIsFree(folder_));
}

using Mode = FolderLock::Mode;

struct Meeting {
  const char* name;
  Mode held;
  Mode asked;
  bool taken;  // whether the asked lock is had while the held one stands
};

// Combines the temporary-folder fixture with a Meeting parameter.
class FolderLockMeeting : public InTestFolder, public testing::WithParamInterface<Meeting> {};

TEST_P(FolderLockMeeting, ReadersShareAndAWriterIsAlone) {
  const Meeting meeting = GetParam();
  {
    IoResult<FolderLock> held = FolderLock::tryTake(folder_.string(), meeting.held);
    ASSERT_TRUE(held.status.ok()) << held.status.code;
    ASSERT_TRUE(held.value.held());
    // The same outcome is expected from another thread and, below, from a second lock in this
    // thread.
    EXPECT_EQ(tryTakeFromAnotherThread(folder_, meeting.asked), meeting.taken);
    // Within one process too, each lock is its own holder.
    IoResult<FolderLock> asked = FolderLock::tryTake(folder_.string(), meeting.asked);
    ASSERT_TRUE(asked.status.ok()) << asked.status.code;
    EXPECT_EQ(asked.value.held(), meeting.taken);
  }
  // Once both locks are gone the asked mode must be free again, whatever the case.
  EXPECT_TRUE(tryTakeFromAnotherThread(folder_, meeting.asked));
  EXPECT_TRUE(folderLockIsFree(folder_));
}

// The last argument names each instance after Meeting.name, e.g. ReaderMeetsWriter.
INSTANTIATE_TEST_SUITE_P(HeldAndAsked, FolderLockMeeting,
                         testing::Values(Meeting{"ReaderMeetsReader", Mode::shared, Mode::shared, true},
                                         Meeting{"ReaderMeetsWriter", Mode::shared, Mode::exclusive, false},
                                         Meeting{"WriterMeetsReader", Mode::exclusive, Mode::shared, false},
                                         Meeting{"WriterMeetsWriter", Mode::exclusive, Mode::exclusive, false}),
                         [](const testing::TestParamInfo<Meeting>& param) { return std::string(param.param.name); });

TEST_F(FolderLockTest, AWriterIsRefusedUntilTheLastReaderLetsGo) {
  // The optional lets the first reader be released early with reset() while the second lives on.
  std::optional<FolderLock> first{FolderLock::tryTake(folder_.string(), Mode::shared).value};
  IoResult<FolderLock> second = FolderLock::tryTake(folder_.string(), Mode::shared);
  ASSERT_TRUE(first->held() && second.value.held());
  first.reset();
  // One shared lock is still held by second, so a writer must still be refused.
  EXPECT_FALSE(tryTakeFromAnotherThread(folder_, Mode::exclusive));
  // Replacing the held lock with a default FolderLock is expected to release it, after which a
  // writer gets in.
  second.value = FolderLock();
  EXPECT_TRUE(tryTakeFromAnotherThread(folder_, Mode::exclusive));
}

}  // namespace
}  // namespace platform
