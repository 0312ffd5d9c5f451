// A quick map from (prefix code, byte) to code for the encoder's search.
//
// A pair's home slot comes from a hash of the whole string it stands for,
// which an encoder rolls forward from the input bytes alone. So while a match
// grows, the next slot is known before the current look-up has answered, and
// the processor can fetch several slots at once instead of one after the
// other. The table is at most one-eighth full; a collision steps on by an odd
// distance taken from other bits of the hash. Emptying the table is a
// generation bump, so the encoder's frequent resets cost almost nothing.
// Nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

namespace lzw {

class PairIndex {
 public:
  // Starts out unusable and untouched (a decoder never needs this memory):
  // clear() it before the first use.
  PairIndex() = default;

  // The hash of a string extended by `byte`, given the hash of the string;
  // the empty string's hash is 0.
  static std::uint32_t extendHash(std::uint32_t hash, int byte) {
    return (hash + static_cast<std::uint32_t>(byte) + 1) * 0x9E3779B1u;
  }

  void clear() {
    homesInUse_.fill(0);
    generationKey_ += kOneGeneration;
    if (generationKey_ <= kOneGeneration) {  // first use, or old keys would look current
      slots_.fill(Slot{0, 0});
      generationKey_ = kOneGeneration;
    }
  }

  // The code stored for (prefix, byte), or -(slot + 1) for the empty slot
  // where it would go. `prefix` is 0..8191, `byte` 0..255, and `hash` is the
  // hash of the string that the pair stands for.
  int find(int prefix, int byte, std::uint32_t hash) const {
    const std::uint32_t wanted = generationKey_ | pairOf(prefix, byte);
    const std::uint32_t slot = hash >> (32 - kSlotBits);
    if (!isHomeInUse(slot)) return firstFreeFrom(slot, hash);
    const Slot& held = slots_[slot];
    if (held.key == wanted) return held.code;
    if ((held.key & kGenerationMask) != generationKey_) return -static_cast<int>(slot + 1);
    return probeOn(wanted, slot, hash);
  }

  // Follows the pairs (code, next[0]), (found, next[1]), ... as far as they
  // are stored and returns the last code found; `hash` is the hash of code's
  // string. `next` stops at end or at the first byte whose pair is missing,
  // and `missResult` then holds find()'s result for that pair.
  int extend(int code, std::uint32_t hash, const std::uint8_t*& next, const std::uint8_t* end,
             int& missResult) const {
    const std::uint8_t* byte = next;
    for (; byte != end; ++byte) {
      hash = extendHash(hash, *byte);
      const std::uint32_t slot = hash >> (32 - kSlotBits);
      // Most misses are told by the small in-use map alone, long before the
      // slot itself would have arrived from a far cache.
      if (!isHomeInUse(slot)) {
        missResult = firstFreeFrom(slot, hash);
        break;
      }
      const std::uint32_t wanted = generationKey_ | pairOf(code, *byte);
      const Slot& held = slots_[slot];
      if (held.key == wanted) {
        code = held.code;
        continue;
      }
      const int found = (held.key & kGenerationMask) != generationKey_
                            ? -static_cast<int>(slot + 1)
                            : probeOn(wanted, slot, hash);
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
  void insert(int prefix, int byte, std::uint32_t hash, int code, int findResult) {
    slots_[-(findResult + 1)] = Slot{generationKey_ | pairOf(prefix, byte), code};
    const std::uint32_t home = hash >> (32 - kSlotBits);
    homesInUse_[home / 64] |= std::uint64_t{1} << (home % 64);
  }

 private:
  static constexpr int kPairBits = 21;  // 13 bits of prefix, 8 of byte
  static constexpr std::uint32_t kOneGeneration = 1u << kPairBits;
  static constexpr std::uint32_t kGenerationMask = ~(kOneGeneration - 1);
  static constexpr int kSlotBits = 16;  // eight times the 8192 codes
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

  bool isHomeInUse(std::uint32_t slot) const { return (homesInUse_[slot / 64] >> (slot % 64)) & 1; }

  // No stored pair has this home: the first empty slot of the probe is
  // where it would go.
  int firstFreeFrom(std::uint32_t slot, std::uint32_t hash) const {
    const std::uint32_t step = (hash & kSlotMask) | 1;
    while ((slots_[slot].key & kGenerationMask) == generationKey_) slot = (slot + step) & kSlotMask;
    return -static_cast<int>(slot + 1);
  }

  // Past an occupied home slot.
  int probeOn(std::uint32_t wanted, std::uint32_t slot, std::uint32_t hash) const {
    const std::uint32_t step = (hash & kSlotMask) | 1;
    for (;;) {
      slot = (slot + step) & kSlotMask;
      const Slot& held = slots_[slot];
      if (held.key == wanted) return held.code;
      if ((held.key & kGenerationMask) != generationKey_) return -static_cast<int>(slot + 1);
    }
  }

  static std::uint32_t pairOf(int prefix, int byte) {
    return static_cast<std::uint32_t>(prefix) << 8 | static_cast<std::uint32_t>(byte);
  }

  // A slot holds the generation in its top bits; older generations are empty.
  struct Slot {
    std::uint32_t key;
    std::int32_t code;
  };
  std::array<Slot, 1u << kSlotBits> slots_;
  std::uint32_t generationKey_ = 0;
  // One bit per slot: set when some stored pair has that slot as its home.
  std::array<std::uint64_t, (1u << kSlotBits) / 64> homesInUse_;
};

}  // namespace lzw
