// Where the decoder writes: two buffers used in turn, each handed to the
// ByteWriter whole when it fills. While one fills, the other still holds
// what was written before, so the decoder can copy a string from where it
// last wrote it even just after a hand-over; it gives up only the strings
// in the buffer that it starts to fill again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_io.h"

namespace lzw {

class OutputWindow {
 public:
  // Each buffer holds kBufferSize bytes; reads may run up to kReadSlack
  // bytes past the end of either. The buffers live in the object itself, so
  // decoding allocates nothing (and a decoder's stack frame is reused from
  // member to member of an archive).
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static constexpr std::size_t kReadSlack = 16;

  explicit OutputWindow(ByteWriter& output) : output_(output) { begin_ = end_ = buffers_[0]; }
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
    begin_ = end_ = buffers_[begin_ == buffers_[0] ? 1 : 0];
    return begin_;
  }

 private:
  ByteWriter& output_;
  std::uint8_t buffers_[2][kBufferSize + kReadSlack];
  std::uint8_t* begin_;
  std::uint8_t* end_;
};

}  // namespace lzw
