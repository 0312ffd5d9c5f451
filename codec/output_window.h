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
    begin_ = end_ = storage_.get();
  }
  OutputWindow(const OutputWindow&) = delete;
  OutputWindow& operator=(const OutputWindow&) = delete;
  ~OutputWindow() { output_.writeThrough(begin_, end_ - begin_); }

  // The writer keeps its position in a variable of its own, which a
  // compiler can hold in a register; the window learns it only here.
  std::uint8_t* begin() const { return begin_; }
  // The last position from which `room` bytes (at most kBufferSize) fit.
  const std::uint8_t* lastStartFor(std::size_t room) const { return begin_ + kBufferSize - room; }
  // Where the bytes written so far end, for the final hand-over.
  void setEnd(std::uint8_t* end) { end_ = end; }

  // Hands the current buffer, up to `end`, to the writer and goes on in the
  // other one. Returns where that one begins: from there on, kBufferSize
  // bytes written before can no longer be read back.
  std::uint8_t* switchBuffers(std::uint8_t* end) {
    output_.writeThrough(begin_, end - begin_);
    begin_ = end_ = begin_ == storage_.get() ? storage_.get() + kBufferSize : storage_.get();
    return begin_;
  }

 private:
  ByteWriter& output_;
  std::unique_ptr<std::uint8_t[]> storage_;
  std::uint8_t* begin_;
  std::uint8_t* end_;
};

}  // namespace lzw
