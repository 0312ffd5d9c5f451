/*
 * Maps errno values to the shared I/O codes. Several values fold into kTooManyOpenFiles or
 * kAccessDenied, and any other value passes through unchanged.
 */
#include "io_code_posix.h"

#include <cerrno>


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
    // A folder opened as a file counts as refused access, as the code's table notes.
    case EISDIR:
    case EROFS:
      return kAccessDenied;
    case ENOSPC:
      return kDiskFull;
    default:
      return error;
  }
}

IoStatus refusalFromErrno(int error, const std::string& fileName) {
  return {ioCodeFromErrno(error), fileName, error};
}

}  // namespace platform
