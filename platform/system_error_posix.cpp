#include <cstring>

#include "system_error.h"

namespace platform {

// The programs are single-threaded, so strerror's shared buffer is safe.
std::string systemErrorText(int systemError) { return std::strerror(systemError); }

}  // namespace platform
