// A quick map from (prefix code, byte) to code for the encoder's search: a
// power-of-two table with a multiplicative hash, kept at most half full.
// Emptying it is a generation bump, so the encoder's frequent resets cost
// almost nothing. Nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

namespace lzw {

class PairIndex {
 public:
  PairIndex() { keys_.fill(0); }

  void clear() {
    generationKey_ += kOneGeneration;
    if (generationKey_ == 0) {  // wrapped round: old keys would look current
      keys_.fill(0);
      generationKey_ = kOneGeneration;
    }
  }

  // The code stored for (prefix, byte), or -(slot + 1) for the empty slot
  // where it would go. `prefix` is 0..8191, `byte` 0..255.
  int find(int prefix, int byte) const {
    const std::uint32_t wanted = generationKey_ | pairOf(prefix, byte);
    for (std::uint32_t slot = home(prefix, byte);; slot = (slot + 1) & kSlotMask) {
      const std::uint32_t key = keys_[slot];
      if (key == wanted) return codes_[slot];
      if ((key & kGenerationMask) != generationKey_) return -static_cast<int>(slot + 1);
    }
  }

  // Stores a pair in the slot that a failed find() for it named, with no
  // other insert in between.
  void insert(int prefix, int byte, int code, int findResult) {
    const int slot = -(findResult + 1);
    keys_[slot] = generationKey_ | pairOf(prefix, byte);
    codes_[slot] = static_cast<std::int16_t>(code);
  }

 private:
  static constexpr int kPairBits = 21;  // 13 bits of prefix, 8 of byte
  static constexpr std::uint32_t kOneGeneration = 1u << kPairBits;
  static constexpr std::uint32_t kGenerationMask = ~(kOneGeneration - 1);
  static constexpr int kSlotBits = 14;  // twice the 8192 codes
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

  static std::uint32_t pairOf(int prefix, int byte) {
    return static_cast<std::uint32_t>(prefix & 0x1FFF) << 8 | static_cast<std::uint32_t>(byte & 0xFF);
  }
  static std::uint32_t home(int prefix, int byte) {
    return (pairOf(prefix, byte) * 0x9E3779B1u) >> (32 - kSlotBits);
  }

  // A slot holds the generation in its top bits; older generations are empty.
  std::array<std::uint32_t, 1u << kSlotBits> keys_;
  std::array<std::int16_t, 1u << kSlotBits> codes_;
  std::uint32_t generationKey_ = kOneGeneration;
};

}  // namespace lzw
