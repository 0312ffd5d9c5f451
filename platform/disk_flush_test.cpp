/*
 * Tests the durable moves through the step watcher. It records each step under a mutex because
 * steps may come from any thread. TearDown clears the watcher and turns flushing back on, so one
 * test's settings never reach the next.
 */
#include "disk_flush.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "file_system.h"
#include "io_status.h"
#include "test_folder.h"

namespace platform {
namespace {

class DiskFlushTest : public InTestFolder {
 protected:
  void SetUp() override {
    InTestFolder::SetUp();
    watchDurableSteps([this](const DurableStep& step) {
      const std::lock_guard<std::mutex> guard(stepsGuard_);
      steps_.push_back(step);
    });
  }
  void TearDown() override {
    watchDurableSteps(nullptr);
    setDiskFlushing(true);
    InTestFolder::TearDown();
  }

  std::mutex stepsGuard_;
  std::vector<DurableStep> steps_;
};

// Exactly three steps must arrive, in the order file flush, move, folder flush, and the folder
// reported must be the target's parent "sub".
TEST_F(DiskFlushTest, FlushesTheFileBeforeItsMoveAndTheFolderAfter) {
  std::filesystem::create_directories(folder_ / "sub");
  writeBytes("sub/new", "bytes");
  writeBytes("sub/target", "old");
  ASSERT_TRUE(moveFileDurably(path("sub/new"), path("sub/target")).ok());
  EXPECT_EQ(readBytes("sub/target"), "bytes");
  EXPECT_FALSE(fileExists(path("sub/new")));
  ASSERT_EQ(steps_.size(), 3u);
  EXPECT_EQ(steps_[0].kind, DurableStep::fileFlushed);
  EXPECT_EQ(steps_[0].path, path("sub/new"));
  EXPECT_EQ(steps_[1].kind, DurableStep::moved);
  EXPECT_EQ(steps_[1].target, path("sub/target"));
  EXPECT_EQ(steps_[2].kind, DurableStep::folderFlushed);
  EXPECT_EQ(std::filesystem::path(steps_[2].path), folder_ / "sub");
}

// Either sequence passes because the path taken depends on systemHasFileSystemFlush(). With the
// whole-file-system flush it is moved then fileSystemFlushed; without it, the three steps of
// moveFileDurably.
TEST_F(DiskFlushTest, AFileMovedToFlushLaterIsFlushedBeforeOrWithItsFileSystem) {
  writeBytes("new", "bytes");
  ASSERT_TRUE(moveFileFlushingLater(path("new"), path("target")).ok());
  ASSERT_TRUE(flushFileSystemOf(folder_.string()).ok());
  EXPECT_EQ(readBytes("target"), "bytes");
  std::vector<DurableStep::Kind> kinds;
  for (const DurableStep& step : steps_) kinds.push_back(step.kind);
  const std::vector<DurableStep::Kind> flushedAtOnce = {DurableStep::fileFlushed, DurableStep::moved,
                                                        DurableStep::folderFlushed};
  const std::vector<DurableStep::Kind> flushedWithAll = {DurableStep::moved, DurableStep::fileSystemFlushed};
  EXPECT_TRUE(kinds == flushedAtOnce || kinds == flushedWithAll);
}

// The flush of the missing source fails with kFileNotFound before any move, so the target keeps
// "old" and the watcher hears nothing.
TEST_F(DiskFlushTest, AFileThatCannotBeFlushedIsNotMoved) {
  writeBytes("target", "old");
  const IoStatus status = moveFileDurably(path("missing"), path("target"));
  EXPECT_EQ(status.code, kFileNotFound);
  EXPECT_EQ(readBytes("target"), "old");
  EXPECT_TRUE(steps_.empty());
}

TEST_F(DiskFlushTest, FlushesFilesAndFoldersThatExistAndOnlyThose) {
  writeBytes("file", "bytes");
  EXPECT_TRUE(flushFileToDisk(path("file")).ok());
  EXPECT_TRUE(flushFolderToDisk(folder_.string()).ok());
  EXPECT_EQ(flushFileToDisk(path("missing")).code, kFileNotFound);
}

// With flushing off, even a missing file's flush succeeds, which shows the system was not asked.
// Turning it back on brings back kFileNotFound.
TEST_F(DiskFlushTest, TurnedOffTheSystemIsNotAsked) {
  setDiskFlushing(false);
  EXPECT_TRUE(flushFileToDisk(path("missing")).ok());
  setDiskFlushing(true);
  EXPECT_EQ(flushFileToDisk(path("missing")).code, kFileNotFound);
}

}  // namespace
}  // namespace platform
