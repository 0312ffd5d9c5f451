// Behind disk_flush.h: what each system does to flush, which the build
// picks, without the switch and the watcher that disk_flush.cpp adds.
#pragma once

#include <string>

#include "io_status.h"

namespace platform {

IoStatus systemFlushFile(const std::string& path);
IoStatus systemFlushFolder(const std::string& folder);
// Whether systemFlushFileSystemOf() flushes a whole file system.
bool systemHasFileSystemFlush();
IoStatus systemFlushFileSystemOf(const std::string& folder);

}  // namespace platform
