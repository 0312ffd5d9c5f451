// Resources carried inside the running program's own executable: on Windows
// its resource section, elsewhere records that the build links into it (see
// cmake/embedded_resource.cmake).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The bytes of the resource of this type and name, matched regardless of
// letter case, whatever its language; nothing when the program has none. The
// bytes stay valid for the whole run.
std::optional<std::span<const std::byte>> findResource(std::string_view type,
                                                       std::string_view name);

}  // namespace platform
