// Paths that a manifest names, relative to a folder: a user may have edited
// them, so a path is used only when it cannot lead outside that folder on
// either kind of system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uakm {

// Why `path` could lead outside the folder it is relative to ("is
// absolute", ...), or nothing when it stays inside. "/" and "\" both count
// as separators.
std::optional<std::string> whyOutside(std::string_view path);

}  // namespace uakm
