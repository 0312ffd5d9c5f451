// On Windows a folder's lock is a named mutex of the user's session.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The mutex name for the folder with this full path. Windows compares names
// of files regardless of letter case, so the name does too; a mutex name may
// not hold "\", which becomes "/", a character that no full path holds.
std::wstring folderLockName(std::wstring_view fullPath);

}  // namespace platform
