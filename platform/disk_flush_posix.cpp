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

}  // namespace platform
