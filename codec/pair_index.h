// A quick map from (prefix code, byte) to code for the encoder's search.
//
// A pair's home slot comes from a hash of the whole string it stands for,
// which an encoder rolls forward from the input bytes alone. So while a match
// grows, the next slot is known before the current look-up has answered, and
// the processor can fetch several slots at once instead of one after the
// other. The table is at most one-eighth full; a collision steps on by an odd
// distance taken from other bits of the hash. Which slots are taken is kept
// in a small map of its own, so a miss, the commonest answer on data that
// compresses badly, finds its empty slot without touching the large table,
// and emptying the table, which the encoder does often, clears only the maps.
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
    slotsInUse_.fill(0);
  }

  // The code stored for (prefix, byte), or -(slot + 1) for the empty slot
  // where it would go. `prefix` is 0..8191, `byte` 0..255, and `hash` is the
  // hash of the string that the pair stands for.
  int find(int prefix, int byte, std::uint32_t hash) const {
    const std::uint32_t slot = hash >> (32 - kSlotBits);
    if (!isSet(homesInUse_, slot)) return firstFreeFrom(slot, hash);
    // Some pair has this home, so the slot is taken, by that pair or by one
    // that kept it out.
    const int held = slots_[slot];
    if (keys_[held] == pairOf(prefix, byte)) return held;
    return probeOn(pairOf(prefix, byte), slot, hash);
  }

  // Follows the pairs (code, next[0]), (found, next[1]), ... as far as they
  // are stored and returns the last code found; `hash` is the hash of code's
  // string. `next` stops at end or at the first byte whose pair is missing,
  // and `missResult` then holds find()'s result for that pair and `hash`
  // the hash of the string it stands for.
  int extend(int code, std::uint32_t& hash, const std::uint8_t*& next, const std::uint8_t* end,
             int& missResult) const {
    const std::uint8_t* byte = next;
    for (; byte != end; ++byte) {
      hash = extendHash(hash, *byte);
      const std::uint32_t slot = hash >> (32 - kSlotBits);
      // Most misses are told by the small maps alone, long before the slot
      // itself would have arrived from a far cache.
      if (!isSet(homesInUse_, slot)) {
        missResult = firstFreeFrom(slot, hash);
        break;
      }
      const std::uint32_t wanted = pairOf(code, *byte);
      const int held = slots_[slot];
      if (keys_[held] == wanted) {
        code = held;
        continue;
      }
      const int found = probeOn(wanted, slot, hash);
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
    const std::uint32_t slot = static_cast<std::uint32_t>(-(findResult + 1));
    slots_[slot] = static_cast<std::uint16_t>(code);
    keys_[code] = pairOf(prefix, byte);
    set(slotsInUse_, slot);
    set(homesInUse_, hash >> (32 - kSlotBits));
  }

 private:
  static constexpr int kCodes = 8192;
  static constexpr int kSlotBits = 16;  // eight times the codes
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
  using SlotMap = std::array<std::uint64_t, (1u << kSlotBits) / 64>;  // a bit per slot

  static bool isSet(const SlotMap& map, std::uint32_t slot) { return (map[slot / 64] >> (slot % 64)) & 1; }
  static void set(SlotMap& map, std::uint32_t slot) { map[slot / 64] |= std::uint64_t{1} << (slot % 64); }

  // No stored pair has this home: the first empty slot of the probe is
  // where it would go.
  int firstFreeFrom(std::uint32_t slot, std::uint32_t hash) const {
    const std::uint32_t step = (hash & kSlotMask) | 1;
    while (isSet(slotsInUse_, slot)) slot = (slot + step) & kSlotMask;
    return -static_cast<int>(slot + 1);
  }

  // Past a home slot that another pair holds.
  int probeOn(std::uint32_t wanted, std::uint32_t slot, std::uint32_t hash) const {
    const std::uint32_t step = (hash & kSlotMask) | 1;
    for (;;) {
      slot = (slot + step) & kSlotMask;
      if (!isSet(slotsInUse_, slot)) return -static_cast<int>(slot + 1);
      const int held = slots_[slot];
      if (keys_[held] == wanted) return held;
    }
  }

  static std::uint32_t pairOf(int prefix, int byte) {
    return static_cast<std::uint32_t>(prefix) << 8 | static_cast<std::uint32_t>(byte);
  }

  // The code in each slot marked in slotsInUse_, and the pair filed under
  // each code; the other slots and codes keep leftovers of earlier use.
  // Keeping the pairs apart makes the slots small enough to stay in a near
  // cache, and they are written in order of code, so the newest stay near too.
  std::array<std::uint16_t, 1u << kSlotBits> slots_;
  std::array<std::uint32_t, kCodes> keys_;
  // One bit per slot: set when some stored pair has that slot as its home.
  SlotMap homesInUse_;
  SlotMap slotsInUse_;
};

}  // namespace lzw
