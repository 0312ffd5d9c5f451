/*
 * POSIX socket options: mark a descriptor close-on-exec and set SO_REUSEADDR before binding.
 */
#include <fcntl.h>
#include <sys/socket.h>

#include "socket_handle.h"

namespace platform {

bool keepFromChildren(std::uintptr_t socket) {
  const int descriptor = static_cast<int>(socket);
  const int flags = ::fcntl(descriptor, F_GETFD);
  // The current flags are read first so that setting FD_CLOEXEC keeps the others; a bad descriptor
  // fails the first call.
  return flags >= 0 && ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC) == 0;
}

bool claimPortAlone(std::uintptr_t socket) {
  const int on = 1;
  // SO_REUSEADDR, as the header explains.
  return ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
}

}  // namespace platform
