// Memory the program has freed, handed back to the system: a long-running
// server that once built a large answer need not stay that large.
#pragma once

namespace platform {

void returnFreedMemory();

}  // namespace platform
