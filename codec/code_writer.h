// Packs codes least significant bit first into a ByteWriter, four bytes at a
// time. The bytes are those that writeCode() would write, code by code.
#pragma once

#include <cstdint>

#include "byte_io.h"

namespace lzw {

class CodeWriter {
 public:
  explicit CodeWriter(ByteWriter& output) : output_(output) {}
  CodeWriter(const CodeWriter&) = delete;
  CodeWriter& operator=(const CodeWriter&) = delete;

  // `code` is below 2^width, `width` at most 32.
  void put(int code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    if (count_ >= 32) writeLowBytes(4);
  }

  // Writes every held bit, the last byte filled up with zero bits.
  void finish() { writeLowBytes((count_ + 7) / 8); }

 private:
  void writeLowBytes(int count) {
    std::uint8_t* bytes = output_.reserve(count);
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(bits_ >> (8 * i));
    output_.commit(count);
    bits_ = count_ > 8 * count ? bits_ >> (8 * count) : 0;
    count_ = count_ > 8 * count ? count_ - 8 * count : 0;
  }

  ByteWriter& output_;
  std::uint64_t bits_ = 0;  // held bits, lowest first
  int count_ = 0;
};

}  // namespace lzw
