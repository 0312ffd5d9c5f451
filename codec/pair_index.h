// A quick map from (prefix code, byte) to code for the encoder's search.
//
// The home slot is the prefix mixed with a multiple of the byte, so the
// children of neighbouring codes sit side by side and a long match walks
// memory in order; the table is at most one-eighth full, and a collision
// steps on by an odd distance drawn from the whole pair. Emptying the table
// is a generation bump, so the encoder's frequent resets cost almost nothing.
// Nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

namespace lzw {

class PairIndex {
 public:
  PairIndex() { slots_.fill(Slot{}); }

  void clear() {
    generationKey_ += kOneGeneration;
    if (generationKey_ == 0) {  // wrapped round: old keys would look current
      slots_.fill(Slot{});
      generationKey_ = kOneGeneration;
    }
  }

  // The code stored for (prefix, byte), or -(slot + 1) for the empty slot
  // where it would go. `prefix` is 0..8191, `byte` 0..255.
  int find(int prefix, int byte) const {
    const std::uint32_t wanted = generationKey_ | pairOf(prefix, byte);
    std::uint32_t slot = home(prefix, byte);
    const Slot* held = &slots_[slot];
    if (held->key == wanted) return held->code;
    if ((held->key & kGenerationMask) != generationKey_) return -static_cast<int>(slot + 1);
    const std::uint32_t step = stepFor(prefix, byte);
    for (;;) {
      slot = (slot + step) & kSlotMask;
      held = &slots_[slot];
      if (held->key == wanted) return held->code;
      if ((held->key & kGenerationMask) != generationKey_) return -static_cast<int>(slot + 1);
    }
  }

  // Follows the pairs (code, next[0]), (found, next[1]), ... as far as they
  // are stored and returns the last code found. `next` stops at end or at the
  // first byte whose pair is missing, and `missResult` then holds find()'s
  // result for that pair.
  int extend(int code, const std::uint8_t*& next, const std::uint8_t* end, int& missResult) const {
    const std::uint8_t* byte = next;
    for (; byte != end; ++byte) {
      const int found = find(code, *byte);
      if (found < 0) {
        missResult = found;
        break;
      }
      code = found;
    }
    next = byte;
    return code;
  }

  // Stores a pair in the slot that a failed find() for it named, with no
  // other insert in between.
  void insert(int prefix, int byte, int code, int findResult) {
    slots_[-(findResult + 1)] = Slot{generationKey_ | pairOf(prefix, byte), code};
  }

 private:
  static constexpr int kPairBits = 21;  // 13 bits of prefix, 8 of byte
  static constexpr std::uint32_t kOneGeneration = 1u << kPairBits;
  static constexpr std::uint32_t kGenerationMask = ~(kOneGeneration - 1);
  static constexpr int kSlotBits = 16;  // eight times the 8192 codes
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

  static std::uint32_t pairOf(int prefix, int byte) {
    return static_cast<std::uint32_t>(prefix) << 8 | static_cast<std::uint32_t>(byte);
  }
  static std::uint32_t home(int prefix, int byte) {
    return (static_cast<std::uint32_t>(prefix) ^ static_cast<std::uint32_t>(byte) * 0x9E37u) & kSlotMask;
  }
  // Odd, so that the probe visits every slot of the power-of-two table.
  static std::uint32_t stepFor(int prefix, int byte) {
    return (pairOf(prefix, byte) * 0x9E3779B1u) >> (32 - kSlotBits) | 1;
  }

  // A slot holds the generation in its top bits; older generations are empty.
  struct Slot {
    std::uint32_t key = 0;
    std::int32_t code = 0;
  };
  std::array<Slot, 1u << kSlotBits> slots_;
  std::uint32_t generationKey_ = kOneGeneration;
};

}  // namespace lzw
