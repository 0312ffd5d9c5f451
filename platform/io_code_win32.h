// Turns the Win32 error numbers of GetLastError() into the I/O codes that the
// failure report knows.
#pragma once

#include <string>

#include "io_status.h"

namespace platform {

// Windows numbers a missing file 2, a missing folder 3, too many open files 4
// and a refused access 5, as the I/O codes do; both of its "disk full"
// numbers give kDiskFull. Every other number stays itself.
int ioCodeFromWin32Error(unsigned long error);

// The status of a refusal with Win32 error `error`: its I/O code, and the
// number itself for the operating system's text.
IoStatus refusalFromWin32Error(unsigned long error, const std::string& fileName);

// The same for the calling thread's last error.
IoStatus lastRefusal(const std::string& fileName);

}  // namespace platform
