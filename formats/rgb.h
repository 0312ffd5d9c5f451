// A colour of 8 bits a channel: what palette files, pictures and the PNG
// library all speak of.
#pragma once

#include <cstdint>

namespace formats {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

}  // namespace formats
