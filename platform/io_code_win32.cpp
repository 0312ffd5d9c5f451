/*
 * Maps Win32 error numbers to I/O codes. Only the two disk-full numbers change, since numbers 2
 * through 5 already match.
 */
#include "io_code_win32.h"

#include <windows.h>

namespace platform {

int ioCodeFromWin32Error(unsigned long error) {
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDiskFull;
    default:
      return static_cast<int>(error);
  }
}

// The raw number is kept beside the code for the system's text.
IoStatus refusalFromWin32Error(unsigned long error, const std::string& fileName) {
  return {ioCodeFromWin32Error(error), fileName, static_cast<int>(error)};
}

IoStatus lastRefusal(const std::string& fileName) {
  return refusalFromWin32Error(::GetLastError(), fileName);
}

}  // namespace platform
