/*
 * Cycles the input into a buffer of (steps mod 8) × 4096 bytes, XORing each pass with values drawn
 * from its pass number.
 */
#include "stretched_input.h"

namespace fuzz {

namespace {

constexpr std::size_t kStretchStep = 4096;

}  // namespace

std::vector<std::uint8_t> stretched(std::span<const std::uint8_t> input, unsigned steps) {
  if (input.empty()) return {};
  const std::size_t length = (steps & 0x07) * kStretchStep;
  std::vector<std::uint8_t> longer(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t round = i / input.size();
    // Pass 0 copies the input unchanged. For a 3-byte input, byte 7 is in pass 2: input[1] ^ 0x13A
    // truncates to input[1] ^ 0x3A.
    longer[i] = static_cast<std::uint8_t>(input[i % input.size()] ^ (round * 0x9D) ^ (round >> 8));
  }
  return longer;
}

}  // namespace fuzz
