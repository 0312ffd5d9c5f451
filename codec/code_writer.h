// Packs codes least significant bit first straight into a ByteWriter's
// buffer. The bytes are those that writeCode() would write, code by code;
// storing eight bytes at a time and counting only the whole ones needs no
// branch per code.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_io.h"

namespace lzw {

class CodeWriter {
 public:
  explicit CodeWriter(ByteWriter& output) : output_(output) { claimRoom(); }
  CodeWriter(const CodeWriter&) = delete;
  CodeWriter& operator=(const CodeWriter&) = delete;

  // `code` is below 2^width, `width` at most 25.
  void put(int code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += static_cast<unsigned>(width);
    storeWholeBytes();
  }

  // Writes the bits still held, the last byte filled up with zero bits, and
  // hands everything over to the ByteWriter.
  void finish() {
    count_ += 7;
    storeWholeBytes();
    output_.commit(next_ - begin_);
  }

 private:
  static constexpr int kRoom = 4096;

  void storeWholeBytes() {
    store(next_, bits_);
    const unsigned whole = count_ / 8;
    next_ += whole;
    bits_ >>= 8 * whole;  // whole is at most 4
    count_ %= 8;
    if (next_ > limit_) [[unlikely]] {
      output_.commit(next_ - begin_);
      claimRoom();
    }
  }

  void claimRoom() {
    begin_ = next_ = output_.reserve(kRoom);
    limit_ = begin_ + kRoom - sizeof bits_;
  }

  static void store(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(bytes, &word, sizeof word);
    } else {
      for (std::size_t i = 0; i < sizeof word; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
  }

  ByteWriter& output_;
  std::uint8_t* begin_;  // room claimed from the ByteWriter: [begin_, limit_ + 8)
  std::uint8_t* next_;
  std::uint8_t* limit_;
  std::uint64_t bits_ = 0;  // held bits, lowest first
  unsigned count_ = 0;
};

}  // namespace lzw
