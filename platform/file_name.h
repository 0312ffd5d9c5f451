// The one rule for file names that holds before any file service is asked.
#pragma once

#include <string_view>

#include "io_status.h"

namespace platform {

inline constexpr std::size_t kMaxFileNameLength = 259;

// kInvalidFileName for a name of more than 259 characters, otherwise ok.
// Names are UTF-8 text: a character is counted at each byte that does not
// continue the one before.
IoStatus checkFileName(std::string_view name);

}  // namespace platform
