// The head of an AP archive: a 16-bit little-endian count N, then N signed
// 32-bit offsets from the start of the file. Member k (1 up to N - 1) is the
// run of bytes from offset k - 1 up to offset k.
#pragma once

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

namespace formats {

inline constexpr std::size_t kApCountSize = 2;
inline constexpr std::size_t kApOffsetSize = 4;
// The count is 16 bits and holds one more entry than there are members.
inline constexpr std::size_t kApMostMembers = 65534;

// Where table entry `index` (0 up) is stored.
constexpr std::size_t apOffsetPosition(std::size_t index) {
  return kApCountSize + kApOffsetSize * index;
}

// The first byte after a table of `count` entries.
constexpr std::size_t apTableEnd(std::size_t count) { return apOffsetPosition(count); }

inline std::int32_t apCount(const std::uint8_t* bytes) { return littleEndian16(bytes); }

inline std::int32_t apOffset(const std::uint8_t* entry) {
  return static_cast<std::int32_t>(littleEndian32(entry));
}

}  // namespace formats
