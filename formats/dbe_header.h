// A DBE file: a 16-byte header that begins with the magic "DB", then the
// payload, one LZW code stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr std::size_t kDbeHeaderSize = 16;
inline constexpr std::array<std::uint8_t, 2> kDbeMagicBytes{'D', 'B'};
// The first two bytes read as one little-endian number: "D" first.
inline constexpr std::uint32_t kDbeMagic = kDbeMagicBytes[0] | kDbeMagicBytes[1] << 8;

inline bool isDbeMagic(std::uint8_t first, std::uint8_t second) {
  const std::uint32_t value = first | second << 8;
  return value == kDbeMagic;
}

}  // namespace formats
