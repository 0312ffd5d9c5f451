#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "disk_flush_system.h"
#include "io_code_posix.h"

namespace platform {

namespace {

// EINVAL: the file system has nothing to flush for this kind of file.
IoStatus flushOpened(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return refusalFromErrno(errno, path);
  int error = 0;
  while (::fsync(descriptor) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL) error = errno;
    break;
  }
  ::close(descriptor);
  if (error != 0) return refusalFromErrno(error, path);
  return {};
}

}  // namespace

IoStatus systemFlushFile(const std::string& path) { return flushOpened(path, O_RDONLY); }

IoStatus systemFlushFolder(const std::string& folder) { return flushOpened(folder, O_RDONLY | O_DIRECTORY); }

bool systemHasFileSystemFlush() { return true; }

// syncfs writes out everything of the file system, files and folders'
// entries, in one pass of the disk.
IoStatus systemFlushFileSystemOf(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return refusalFromErrno(errno, folder);
  const int synced = ::syncfs(descriptor);
  const int error = errno;
  ::close(descriptor);
  if (synced != 0) return refusalFromErrno(error, folder);
  return {};
}

}  // namespace platform
