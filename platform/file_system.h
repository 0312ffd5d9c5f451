// Operations on files by name, without opening them.
#pragma once

#include <string>

#include "io_status.h"

namespace platform {

// Whether anything, a file or a folder, has this name.
bool fileExists(const std::string& path);

// Deletes the file; a missing one gives kFileNotFound.
IoStatus deleteFile(const std::string& path);

// Moves the file to `target`, replacing a file of that name; the target may
// lie in another folder or on another volume. The status names the target.
// On Windows a target held open by another program is tried again for two
// seconds before the move gives up.
IoStatus moveFileReplacing(const std::string& source, const std::string& target);

// The path from the root of the file system, as a message shows it.
std::string absolutePath(const std::string& path);

}  // namespace platform
