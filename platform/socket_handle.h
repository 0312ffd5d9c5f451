// Sockets that a program's children never get: a browser started by the
// viewer must not hold its port open after the viewer has ended.
#pragma once

#include <cstdint>

namespace platform {

// `socket` is the native handle (a file descriptor on POSIX, a SOCKET on
// Windows). False when the system refused.
bool keepFromChildren(std::uintptr_t socket);

}  // namespace platform
