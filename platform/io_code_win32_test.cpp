/*
 * Checks that the Win32 numbers equal to the shared codes stay as they are and that both disk-full
 * numbers become kDiskFull.
 */
#include "io_code_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace platform {
namespace {

TEST(IoCodeFromWin32Error, KeepsTheSharedNumbersAndMapsBothFullDisks) {
  const struct {
    unsigned long error;
    int code;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, kInvalidFileName},
      {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, kAccessDenied},
      {ERROR_HANDLE_DISK_FULL, kDiskFull},
      {ERROR_DISK_FULL, kDiskFull},
      {ERROR_SHARING_VIOLATION, 32},
      {ERROR_NEGATIVE_SEEK, 131},
      {ERROR_INVALID_NAME, 123},
  };
  // Unrelated numbers such as 32, 131 and 123 must come back as themselves.
  for (const auto& c : cases) EXPECT_EQ(ioCodeFromWin32Error(c.error), c.code) << c.error;
}

}  // namespace
}  // namespace platform
