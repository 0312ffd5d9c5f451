/*
 * Windows socket options: stop a socket being inherited and reserve its port exclusively.
 */
#include <winsock2.h>
#include <windows.h>

#include "socket_handle.h"

namespace platform {

bool keepFromChildren(std::uintptr_t socket) {
  // Clearing HANDLE_FLAG_INHERIT keeps processes started later from getting the socket.
  return ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0) != 0;
}

bool claimPortAlone(std::uintptr_t socket) {
  const BOOL on = TRUE;
  // SO_EXCLUSIVEADDRUSE, as the header explains.
  return ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                      sizeof on) == 0;
}

}  // namespace platform
