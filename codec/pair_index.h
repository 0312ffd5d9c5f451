// A quick map from (prefix code, byte) to code for the encoder's search.
//
// A pair's home slot comes from a hash of the whole string it stands for,
// which an encoder rolls forward from the input bytes alone. So while a match
// grows, the next slot is known before the current look-up has answered, and
// the processor can fetch several slots at once instead of one after the
// other. The table is at most one-eighth full; a collision steps on by an odd
// distance taken from other bits of the hash. Which slots are taken is kept
// in a small map of its own, so a miss, the commonest answer on data that
// compresses badly, is told and finds its empty slot without touching the
// large table, and emptying the table, which the encoder does often, clears
// only the map. The pairs themselves are the code table's own: a slot holds
// only a code. Nothing here allocates.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace lzw {

// A code's string as the code table holds it: the code of the string without
// its last byte, and that byte.
struct CodePair {
  std::int16_t prefix;
  std::int16_t suffix;
};

class PairIndex {
 public:
  static constexpr int kCodes = 8192;
  using Pairs = std::array<CodePair, kCodes>;

  // Starts out unusable and untouched (a decoder never needs this memory):
  // clear() it before the first use.
  PairIndex() = default;

  // The hash of a string extended by `byte`, given the hash of the string;
  // the empty string's hash is 0.
  static std::uint32_t extendHash(std::uint32_t hash, int byte) {
    return (hash + static_cast<std::uint32_t>(byte) + 1) * 0x9E3779B1u;
  }

  void clear() { slotsInUse_.fill(0); }

  // The code stored for (prefix, byte), or -(slot + 1) for the empty slot
  // where it would go. `prefix` is 0..8191, `byte` 0..255, `hash` is the
  // hash of the string that the pair stands for, and `pairs` the pair of
  // each stored code.
  int find(int prefix, int byte, std::uint32_t hash, const Pairs& pairs) const {
    const std::uint32_t slot = hash >> (32 - kSlotBits);
    if (!isSet(slotsInUse_, slot)) return -static_cast<int>(slot + 1);
    const std::uint32_t wanted = bitsOf(prefix, byte);
    const int held = slots_[slot];
    if (bitsOf(pairs[held]) == wanted) return held;
    return probeOn(wanted, slot, hash, pairs);
  }

  // Follows the pairs (code, next[0]), (found, next[1]), ... as far as they
  // are stored and returns the last code found; `hash` is the hash of code's
  // string. `next` stops at end or at the first byte whose pair is missing,
  // and `missResult` then holds find()'s result for that pair and `hash`
  // the hash of the string it stands for.
  int extend(int code, std::uint32_t& hash, const std::uint8_t*& next, const std::uint8_t* end,
             int& missResult, const Pairs& pairs) const {
    const std::uint8_t* byte = next;
    for (; byte != end; ++byte) {
      hash = extendHash(hash, *byte);
      const std::uint32_t slot = hash >> (32 - kSlotBits);
      // Most misses are told by the small map alone, long before the slot
      // itself would have arrived from a far cache.
      if (!isSet(slotsInUse_, slot)) {
        missResult = -static_cast<int>(slot + 1);
        break;
      }
      const std::uint32_t wanted = bitsOf(code, *byte);
      const int held = slots_[slot];
      if (bitsOf(pairs[held]) == wanted) {
        code = held;
        continue;
      }
      const int found = probeOn(wanted, slot, hash, pairs);
      if (found < 0) {
        missResult = found;
        break;
      }
      code = found;
    }
    next = byte;
    return code;
  }

  // Files `code`, whose pair the caller keeps, in the slot that a failed
  // find() for that pair named, with no other insert in between.
  void insert(int code, int findResult) {
    const std::uint32_t slot = static_cast<std::uint32_t>(-(findResult + 1));
    slots_[slot] = static_cast<std::uint16_t>(code);
    slotsInUse_[slot / 64] |= std::uint64_t{1} << (slot % 64);
  }

 private:
  static constexpr int kSlotBits = 16;  // eight times the codes
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

  static bool isSet(const std::array<std::uint64_t, (1u << kSlotBits) / 64>& map, std::uint32_t slot) {
    return (map[slot / 64] >> (slot % 64)) & 1;
  }

  // Past a home slot that another pair holds.
  int probeOn(std::uint32_t wanted, std::uint32_t slot, std::uint32_t hash, const Pairs& pairs) const {
    const std::uint32_t step = (hash & kSlotMask) | 1;
    for (;;) {
      slot = (slot + step) & kSlotMask;
      if (!isSet(slotsInUse_, slot)) return -static_cast<int>(slot + 1);
      const int held = slots_[slot];
      if (bitsOf(pairs[held]) == wanted) return held;
    }
  }

  // A pair as one number, so that comparing two takes one instruction.
  static std::uint32_t bitsOf(CodePair pair) { return std::bit_cast<std::uint32_t>(pair); }
  static std::uint32_t bitsOf(int prefix, int byte) {
    return bitsOf(CodePair{static_cast<std::int16_t>(prefix), static_cast<std::int16_t>(byte)});
  }

  // The code in each slot marked in slotsInUse_; the other slots keep
  // leftovers of earlier use. Small enough to stay in a near cache.
  std::array<std::uint16_t, 1u << kSlotBits> slots_;
  // One bit per slot: set when a code is stored there.
  std::array<std::uint64_t, (1u << kSlotBits) / 64> slotsInUse_;
};

}  // namespace lzw
