// Counts in messages: "1 file", "2 files".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace uakm {

inline std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace uakm
