/*
 * Supplies the POSIX probe that the shared lock tests call: it opens the folder itself and tries a
 * non-blocking exclusive flock on it. A missing folder must be refused with ENOENT kept.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "folder_lock.h"
#include "folder_lock_probe.h"
#include "test_folder.h"

namespace platform {

bool folderLockIsFree(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_GE(descriptor, 0) << errno;
  // Closing the descriptor drops any lock the probe took, so probing never leaves the folder
  // locked.
  const bool taken = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  ::close(descriptor);
  return taken;
}

namespace {

using FolderLockTest = InTestFolder;

TEST_F(FolderLockTest, MissingFolderIsRefusedUnderItsFullPath) {
  // The trailing slash is given, yet the expected file name lacks it: the refusal must name the
  // folder by its full path without it.
  const IoResult<FolderLock> lock = FolderLock::take(path("missing") + "/");
  EXPECT_EQ(lock.status.code, kFileNotFound);
  EXPECT_EQ(lock.status.fileName, path("missing"));
  EXPECT_EQ(lock.status.systemError, ENOENT);
}

}  // namespace
}  // namespace platform
