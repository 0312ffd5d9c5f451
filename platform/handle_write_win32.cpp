/*
 * Writes a whole byte string to a Win32 handle, looping because one WriteFile may take only part.
 */
#include "handle_write_win32.h"

#include "io_code_win32.h"

namespace platform {

IoStatus writeAllToHandle(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD moved = 0;
    if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &moved, nullptr)) {
      return lastRefusal({});
    }
    // A zero-byte write would otherwise loop forever.
    if (moved == 0) return {kDiskFull, {}};
    bytes.remove_prefix(moved);
  }
  return {};
}

}  // namespace platform
