// Lets the decoder write straight into a ByteWriter's buffer and read back
// what it wrote there, for as long as the buffer has not been handed over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "byte_io.h"

namespace lzw {

class OutputWindow {
 public:
  explicit OutputWindow(ByteWriter& output) : output_(output) { claim(0); }
  OutputWindow(const OutputWindow&) = delete;
  OutputWindow& operator=(const OutputWindow&) = delete;
  ~OutputWindow() { output_.commit(next_ - begin_); }

  // Room for `count` bytes at next(), at most kIoBufferSize / 2.
  bool fits(std::size_t count) const { return static_cast<std::size_t>(end_ - next_) >= count; }

  // Counts what was written and claims room for at least `count` bytes.
  // False when the writer had to hand its buffer over for that, so that no
  // byte written before can be read back any more.
  bool renew(std::size_t count) {
    std::uint8_t* const expected = next_;
    output_.commit(next_ - begin_);
    claim(count);
    return next_ == expected;
  }

  std::uint8_t* next() const { return next_; }
  void advance(std::size_t count) { next_ += count; }

 private:
  static constexpr std::size_t kRoom = kIoBufferSize / 2;

  void claim(std::size_t count) {
    const std::size_t room = std::max(count, kRoom);
    begin_ = next_ = output_.reserve(room);
    end_ = begin_ + room;
  }

  ByteWriter& output_;
  std::uint8_t* begin_ = nullptr;
  std::uint8_t* next_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

}  // namespace lzw
