// The name of the file that a member of an AP archive is unpacked into.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formats {

// The archive's name or path as it is, "_", the member number (1 up) with at
// least two digits, and ".UAKM": DATA.AP and 7 give DATA.AP_07.UAKM.
std::string apMemberName(std::string_view archive, std::size_t number);

}  // namespace formats
