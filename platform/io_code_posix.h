// Turns errno values into the I/O codes that the failure report knows.
#pragma once

#include <string>

#include "io_status.h"

namespace platform {

// kFileNotFound, kInvalidFileName, kTooManyOpenFiles, kAccessDenied or
// kDiskFull where errno names one of those conditions; otherwise errno itself.
// ENOENT always gives kFileNotFound: only the caller, who knows the path, can
// tell a missing folder on it.
int ioCodeFromErrno(int error);

// The status of a refusal with errno `error`: its I/O code, and the number
// itself for the operating system's text.
IoStatus refusalFromErrno(int error, const std::string& fileName);

}  // namespace platform
