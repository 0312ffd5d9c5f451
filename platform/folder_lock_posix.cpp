#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "folder_lock.h"
#include "io_code_posix.h"

namespace platform {

namespace {

// The folder from the root, without a final "/" (but "/" itself).
std::string fullPathOf(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(folder, error).lexically_normal();
  if (error) return folder;
  return (full.has_filename() ? full : full.parent_path()).string();
}

// Takes `error` before working out the path, which may change errno.
IoStatus refusal(int error, const std::string& folder) { return refusalFromErrno(error, fullPathOf(folder)); }

}  // namespace

FolderLock::~FolderLock() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
}

// An advisory lock on the folder itself: flock() belongs to this open
// descriptor, which no child program inherits.
// Each lock opens the folder anew, so that two locks of one process are two
// holders.
IoResult<FolderLock> FolderLock::take(const std::string& folder, Mode mode) { return lockFolder(folder, mode, true); }

IoResult<FolderLock> FolderLock::tryTake(const std::string& folder, Mode mode) {
  return lockFolder(folder, mode, false);
}

IoResult<FolderLock> FolderLock::lockFolder(const std::string& folder, Mode mode, bool wait) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return refusal(errno, folder);
  FolderLock lock(descriptor);
  const int operation = (mode == Mode::shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
  while (::flock(descriptor, operation) != 0) {
    if (!wait && errno == EWOULDBLOCK) return FolderLock();
    if (errno != EINTR) return refusal(errno, folder);
  }
  return lock;
}

}  // namespace platform
