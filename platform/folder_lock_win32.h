// On Windows a folder's lock is a byte-range lock (LockFileEx) of a file of
// its own in the user's temporary folder: a folder itself takes no such lock,
// and a file inside it would be something left in the folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The lock file's name for the folder with this full path. Windows compares
// names of files regardless of letter case, so the name does too. It is a
// digest of the path: two folders whose digests met would only take turns.
std::wstring folderLockName(std::wstring_view fullPath);

// Where that file lies: in "uakm-folder-locks" in the temporary folder.
std::wstring folderLockFile(std::wstring_view fullPath);

}  // namespace platform
