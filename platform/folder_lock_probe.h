// For the tests of FolderLock: a look at a folder's lock from outside the
// holder, which each platform's test provides.
#pragma once

#include <filesystem>

namespace platform {

// Whether someone other than this thread could take the folder's lock now.
bool folderLockIsFree(const std::filesystem::path& folder);

}  // namespace platform
