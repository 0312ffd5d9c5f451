// Takes codes of a given width, least significant bit first, out of a
// ByteReader's buffer, and leaves the reader exactly after the last byte from
// which a code took bits.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_io.h"

namespace lzw {

class CodeReader {
 public:
  explicit CodeReader(ByteReader& input) : input_(input) {}
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;
  ~CodeReader() {
    if (!exhausted_) input_.skip(bytesTouched());
  }

  // The next code of `width` (at most 25) bits, or -1 when the input ends
  // first; the bits of that incomplete code are then heldBits(), and the
  // reader stands at the end of the input.
  int next(int width) {
    // Away from the window's end a code is one unaligned load: each code's
    // position follows from the last by one addition, so no code waits for
    // the bits of the one before.
    const std::size_t byte = bitPosition_ >> 3;
    if (byte + sizeof(std::uint64_t) > size_) return nextNearEnd(width);
    std::uint64_t word;
    std::memcpy(&word, begin_ + byte, sizeof word);
    const auto code = (littleEndian(word) >> (bitPosition_ & 7)) & ((std::uint64_t{1} << width) - 1);
    bitPosition_ += width;
    return static_cast<int>(code);
  }

  // For a caller's own tight loop: the window and the bit position as plain
  // values, which a compiler keeps in registers (through this object they
  // go to memory at every byte the caller stores). Take codes while
  // hasWord(), then hand the cursor back with resume() before next().
  struct Cursor {
    const std::uint8_t* begin;
    std::uint64_t bitPosition;
    std::uint64_t wordLimit;  // bitPosition below this: a whole word can be read

    bool hasWord() const { return bitPosition < wordLimit; }
    int take(int width, std::uint64_t mask) {
      std::uint64_t word;
      std::memcpy(&word, begin + (bitPosition >> 3), sizeof word);
      const auto code = (littleEndian(word) >> (bitPosition & 7)) & mask;
      bitPosition += static_cast<unsigned>(width);
      return static_cast<int>(code);
    }
  };
  Cursor cursor() const {
    const std::uint64_t wordLimit = size_ < sizeof(std::uint64_t) ? 0 : (size_ - sizeof(std::uint64_t) + 1) * 8;
    return Cursor{begin_, bitPosition_, wordLimit};
  }
  void resume(const Cursor& cursor) { bitPosition_ = cursor.bitPosition; }

  // After a code: the bits of its last byte that it left unused, how many
  // and their value.
  int spareBits() const { return static_cast<int>(-bitPosition_ & 7); }
  int spareBitsValue() const {
    if (spareBits() == 0) return 0;
    return begin_[bitPosition_ >> 3] >> (bitPosition_ & 7);
  }

  // Bits and whole or partial bytes taken since the reader was made.
  std::uint64_t bitsTaken() const { return windowStart_ * 8 + bitPosition_; }
  std::uint64_t bytesTaken() const { return windowStart_ + bytesTouched(); }

  // After next() returned -1: the bits of the incomplete code.
  int heldBitCount() const { return heldCount_; }
  std::uint32_t heldBits() const { return heldBits_; }

 private:
  // A byte at a time across the window's end, taking the next window when
  // needed.
  int nextNearEnd(int width) {
    std::uint32_t code = 0;
    int got = 0;
    while (got < width) {
      const std::size_t byte = bitPosition_ >> 3;
      if (byte == size_) {
        if (!nextWindow()) {
          heldBits_ = code;
          heldCount_ = got;
          return -1;
        }
        continue;
      }
      const int bit = static_cast<int>(bitPosition_ & 7);
      const int take = std::min(8 - bit, width - got);
      code |= static_cast<std::uint32_t>((begin_[byte] >> bit) & ((1u << take) - 1)) << got;
      got += take;
      bitPosition_ += take;
    }
    return static_cast<int>(code);
  }

  // Called only when every bit of the window has been used.
  bool nextWindow() {
    input_.skip(size_);
    windowStart_ += size_;
    const auto window = input_.peek();
    begin_ = window.data();
    size_ = window.size();
    bitPosition_ = 0;
    exhausted_ = window.empty();
    return !exhausted_;
  }

  std::size_t bytesTouched() const { return (bitPosition_ + 7) >> 3; }

  static std::uint64_t littleEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return word;
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, word >>= 8) swapped = swapped << 8 | (word & 0xFF);
    return swapped;
  }

  ByteReader& input_;
  const std::uint8_t* begin_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t bitPosition_ = 0;  // in the window from begin_
  std::uint64_t windowStart_ = 0;  // bytes in the windows before
  std::uint32_t heldBits_ = 0;
  int heldCount_ = 0;
  bool exhausted_ = false;
};

}  // namespace lzw
