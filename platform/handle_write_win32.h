// Writing to a Win32 handle until every byte is taken.
#pragma once

#include <windows.h>

#include <string_view>

#include "io_status.h"

namespace platform {

// A write that takes no byte is kDiskFull; a refusal carries Windows' number.
IoStatus writeAllToHandle(HANDLE handle, std::string_view bytes);

}  // namespace platform
