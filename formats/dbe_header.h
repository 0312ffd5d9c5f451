// A DBE file: a 16-byte header that begins with the magic "DB", then the
// payload, one LZW code stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr std::size_t kDbeHeaderSize = 16;
// The first two bytes read as one little-endian number: 0x44 ("D") first.
inline constexpr std::uint32_t kDbeMagic = 0x4244;

inline bool isDbeMagic(std::uint8_t first, std::uint8_t second) {
  const std::uint32_t value = first | second << 8;
  return value == kDbeMagic;
}

}  // namespace formats
