// Where the decoder writes: two buffers used in turn, each handed to the
// ByteWriter whole when it fills. While one fills, the other still holds
// what was written before, so the decoder can copy a string from where it
// last wrote it even just after a hand-over; it gives up only the strings
// in the buffer that it starts to fill again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "byte_io.h"

namespace lzw {

class OutputWindow {
 public:
  // Each buffer holds kBufferSize bytes; reads may run up to `readSlack`
  // bytes past the end of either.
  static constexpr std::size_t kBufferSize = 128 * 1024;

  OutputWindow(ByteWriter& output, std::size_t readSlack)
      : output_(output), storage_(new std::uint8_t[2 * kBufferSize + readSlack]) {
    begin_ = next_ = storage_.get();
    end_ = begin_ + kBufferSize;
  }
  OutputWindow(const OutputWindow&) = delete;
  OutputWindow& operator=(const OutputWindow&) = delete;
  ~OutputWindow() { output_.writeThrough(begin_, next_ - begin_); }

  // Room for `count` bytes at next(), at most kBufferSize.
  bool fits(std::size_t count) const { return static_cast<std::size_t>(end_ - next_) >= count; }

  // Hands what the current buffer holds to the writer and goes on in the
  // other one. Returns where that one begins: from there on, kBufferSize
  // bytes written before can no longer be read back.
  const std::uint8_t* switchBuffers() {
    output_.writeThrough(begin_, next_ - begin_);
    begin_ = next_ = begin_ == storage_.get() ? storage_.get() + kBufferSize : storage_.get();
    end_ = begin_ + kBufferSize;
    return begin_;
  }

  std::uint8_t* next() const { return next_; }
  void advance(std::size_t count) { next_ += count; }

 private:
  ByteWriter& output_;
  std::unique_ptr<std::uint8_t[]> storage_;
  std::uint8_t* begin_;
  std::uint8_t* next_;
  std::uint8_t* end_;
};

}  // namespace lzw
