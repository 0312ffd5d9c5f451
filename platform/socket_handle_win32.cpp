#include <windows.h>

#include "socket_handle.h"

namespace platform {

bool keepFromChildren(std::uintptr_t socket) {
  return ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0) != 0;
}

}  // namespace platform
