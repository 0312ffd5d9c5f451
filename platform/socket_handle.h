// Sockets that a program's children never get: a browser started by the
// viewer must not hold its port open after the viewer has ended.
#pragma once

#include <cstdint>

namespace platform {

// `socket` is the native handle (a file descriptor on POSIX, a SOCKET on
// Windows). False when the system refused.
bool keepFromChildren(std::uintptr_t socket);

// Before a listening socket is bound: its port free again the moment it
// closes, though connections it served linger in TIME_WAIT, and shared with
// no other listener. POSIX gives both with SO_REUSEADDR; on Windows that
// would let another program take the port, and SO_EXCLUSIVEADDRUSE keeps it.
bool claimPortAlone(std::uintptr_t socket);

}  // namespace platform
