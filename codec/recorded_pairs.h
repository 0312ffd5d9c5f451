// The pairs (prefix code, byte) recorded since a table was last emptied, for
// a decoder that must know whether the pair it is about to record is there
// already, which the decoder's own table cannot tell without a search.
//
// A filter of hashed bits answers most questions on its own; only where its
// bit is set does the list of the prefix's recorded extensions say for sure.
// So a question usually costs one load from a 32 KiB array and no loop, on
// noise as on text. Nothing here allocates; clear() before the first use.
#pragma once

#include <array>
#include <cstdint>

#include "code_table.h"

namespace lzw {

class RecordedPairs {
 public:
  // Leaves only the single bytes, with nothing recorded after them.
  void clear() {
    filter_.fill(0);
    for (int code = 0; code < 256; ++code) firstExtension_[code] = kNone;
  }

  bool contains(int prefix, int byte) const {
    return isSet(bitFor(prefix, byte)) && isListed(prefix, byte);
  }

  // Records (prefix, byte) under `code`, the next free code (prefix lies
  // below it), unless it is recorded already: then returns false.
  bool add(int prefix, int byte, int code) {
    const std::uint32_t bit = bitFor(prefix, byte);
    if (isSet(bit) && isListed(prefix, byte)) return false;
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    bytes_[code] = static_cast<std::uint8_t>(byte);
    nextSibling_[code] = firstExtension_[prefix];
    firstExtension_[prefix] = static_cast<std::int16_t>(code);
    firstExtension_[code] = kNone;
    return true;
  }

 private:
  static constexpr int kFilterBits = 18;
  static constexpr std::int16_t kNone = -1;

  static std::uint32_t bitFor(int prefix, int byte) {
    const auto pair = static_cast<std::uint32_t>(prefix) << 8 | static_cast<std::uint32_t>(byte);
    return (pair * 0x9E3779B1u) >> (32 - kFilterBits);
  }
  bool isSet(std::uint32_t bit) const { return (filter_[bit / 64] >> (bit % 64)) & 1; }

  bool isListed(int prefix, int byte) const {
    for (int code = firstExtension_[prefix]; code != kNone; code = nextSibling_[code]) {
      if (bytes_[code] == byte) return true;
    }
    return false;
  }

  std::array<std::uint64_t, (1u << kFilterBits) / 64> filter_;
  // Each code's first recorded extension and the next one of its prefix.
  std::array<std::int16_t, kCodeCount> firstExtension_;
  std::array<std::int16_t, kCodeCount> nextSibling_;
  std::array<std::uint8_t, kCodeCount> bytes_;  // the byte each code adds
};

}  // namespace lzw
