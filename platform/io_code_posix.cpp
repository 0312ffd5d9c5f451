#include "io_code_posix.h"

#include <cerrno>

#include "io_status.h"

namespace platform {

int ioCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kInvalidFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kAccessDenied;
    case ENOSPC:
      return kDiskFull;
    default:
      return error;
  }
}

}  // namespace platform
