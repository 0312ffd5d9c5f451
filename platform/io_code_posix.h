// Turns errno values into the I/O codes that the failure report knows.
#pragma once

namespace platform {

// kFileNotFound, kInvalidFileName, kTooManyOpenFiles, kAccessDenied or
// kDiskFull where errno names one of those conditions; otherwise errno itself.
// ENOENT always gives kFileNotFound: only the caller, who knows the path, can
// tell a missing folder on it.
int ioCodeFromErrno(int error);

}  // namespace platform
