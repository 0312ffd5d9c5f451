// Takes codes of a given width, least significant bit first, out of a
// ByteReader's buffer, and leaves the reader exactly after the last byte from
// which a code took bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_io.h"

namespace lzw {

class CodeReader {
 public:
  explicit CodeReader(ByteReader& input) : input_(input) {}
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;
  ~CodeReader() { giveBackUnusedBytes(); }

  // The next code of `width` (at most 25) bits, or -1 when the input ends
  // first; the bits of that incomplete code are then heldBits(), and the
  // reader stands at the end of the input.
  int next(int width) {
    if (end_ - next_ >= 8) {
      topUp();
    } else if (count_ < width && !fillSlowly(width)) {
      return -1;
    }
    const int code = static_cast<int>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return code;
  }

  // Bits taken from the input but not yet part of a code.
  int heldBitCount() const { return count_; }
  std::uint32_t heldBits() const { return static_cast<std::uint32_t>(bits_); }

 private:
  // Takes whole bytes only, as many as fit, with no branch on how many;
  // bits of the next byte that land above count_ are the stream's own and
  // are loaded again later.
  void topUp() {
    std::uint64_t word;
    std::memcpy(&word, next_, sizeof word);
    bits_ |= littleEndian(word) << count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }

  bool fillSlowly(int width) {
    while (count_ < width) {
      if (next_ == end_ && !nextWindow()) return false;
      bits_ |= static_cast<std::uint64_t>(*next_++) << count_;
      count_ += 8;
    }
    return true;
  }

  // Called only while every held bit belongs to the code being assembled, so
  // nothing held comes from a byte that would have to be given back.
  bool nextWindow() {
    input_.skip(next_ - begin_);
    const auto window = input_.peek();
    begin_ = next_ = window.data();
    end_ = next_ + window.size();
    exhausted_ = window.empty();
    return !exhausted_;
  }

  // Whole bytes taken ahead of need are not the stream's: hand them back.
  // The bits of an incomplete last code, though, used up their bytes.
  void giveBackUnusedBytes() {
    if (!exhausted_) input_.skip((next_ - begin_) - count_ / 8);
  }

  static std::uint64_t littleEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return word;
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, word >>= 8) swapped = swapped << 8 | (word & 0xFF);
    return swapped;
  }

  ByteReader& input_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t bits_ = 0;  // held bits, lowest first; above count_ only stream bits or 0
  int count_ = 0;
  bool exhausted_ = false;
};

}  // namespace lzw
