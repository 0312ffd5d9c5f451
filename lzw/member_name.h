// Member names come from the archive, not from the user, so before one is
// used as a path it must be shown to stay inside the working folder.
#pragma once

#include <string_view>

namespace lzw {

// False for a name that could reach outside the working folder: an absolute
// one ("/..." or "\..."), one with a drive or stream part (any ":"), or one
// with a ".." component. Both "/" and "\" count as separators, whatever the
// platform, so an archive means the same everywhere.
bool staysInWorkingFolder(std::string_view name);

}  // namespace lzw
