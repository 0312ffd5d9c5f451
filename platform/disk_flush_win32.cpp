#include <windows.h>

#include "disk_flush_system.h"
#include "io_code_win32.h"
#include "wide_text_win32.h"

namespace platform {

// FlushFileBuffers wants a handle that may write.
IoStatus systemFlushFile(const std::string& path) {
  const HANDLE file = ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastRefusal(path);
  const bool flushed = ::FlushFileBuffers(file) != 0;
  const IoStatus refusal = flushed ? IoStatus{} : lastRefusal(path);
  ::CloseHandle(file);
  return refusal;
}

// Flushing a whole volume needs an administrator's rights.
bool systemHasFileSystemFlush() { return false; }

IoStatus systemFlushFileSystemOf(const std::string&) { return {}; }

// NTFS writes a folder's entries through its journal; Windows offers no
// flush of a folder to a program.
IoStatus systemFlushFolder(const std::string&) { return {}; }

}  // namespace platform
