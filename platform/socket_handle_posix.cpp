#include <fcntl.h>

#include "socket_handle.h"

namespace platform {

bool keepFromChildren(std::uintptr_t socket) {
  const int descriptor = static_cast<int>(socket);
  const int flags = ::fcntl(descriptor, F_GETFD);
  return flags >= 0 && ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC) == 0;
}

}  // namespace platform
