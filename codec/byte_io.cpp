/*
 * Implements the slow paths behind the inline get() and put() in the header, which only touch the
 * buffer and call in here when it runs dry or fills. A reader owns a heap buffer, borrows the
 * caller's, or reads a memory span it treats as already ended. refill() keeps position()
 * continuous by adding each spent window to consumedBefore_. The writer hands its buffer to the
 * callback when full and on flush(), and latches the first refusal.
 */
#include "byte_io.h"

#include <algorithm>
#include <cstring>

namespace lzw {

ByteReader::ByteReader(FillFunction fill, void* source)
    : fill_(fill), source_(source), storage_(new std::uint8_t[kIoBufferSize]) {
  buffer_ = storage_.get();
  begin_ = next_ = end_ = buffer_;
}

ByteReader::ByteReader(FillFunction fill, void* source, std::span<std::uint8_t, kIoBufferSize> buffer)
    : fill_(fill), source_(source), buffer_(buffer.data()) {
  begin_ = next_ = end_ = buffer_;
}

// No callback is needed here: ended_ starts true, so refill() returns false at once and the span
// stays the only window.
ByteReader::ByteReader(std::span<const std::uint8_t> bytes)
    : begin_(bytes.data()), next_(bytes.data()), end_(bytes.data() + bytes.size()),
      ended_(true) {}

bool ByteReader::refill() {
  if (ended_) return false;
  // The whole old window counts as consumed, since every caller refills only once next_ has
  // reached end_.
  consumedBefore_ += end_ - begin_;
  std::ptrdiff_t count = fill_(source_, buffer_, kIoBufferSize);
  begin_ = next_ = buffer_;
  // A negative count would put end_ before begin_, so it is clamped to an empty window before the
  // failure is recorded.
  end_ = begin_ + std::max<std::ptrdiff_t>(count, 0);
  if (count <= 0) {
    ended_ = true;
    failed_ = count < 0;
    return false;
  }
  return true;
}

std::size_t ByteReader::read(std::uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (next_ == end_ && !refill()) break;
    std::size_t chunk = std::min<std::size_t>(count - done, end_ - next_);
    std::memcpy(bytes + done, next_, chunk);
    next_ += chunk;
    done += chunk;
  }
  return done;
}

ByteWriter::ByteWriter(DrainFunction drain, void* sink)
    : drain_(drain), sink_(sink), storage_(new std::uint8_t[kIoBufferSize]) {
  buffer_ = next_ = storage_.get();
  end_ = next_ + kIoBufferSize;
}

ByteWriter::ByteWriter(DrainFunction drain, void* sink, std::span<std::uint8_t, kIoBufferSize> buffer)
    : drain_(drain), sink_(sink), buffer_(buffer.data()) {
  next_ = buffer_;
  end_ = next_ + kIoBufferSize;
}

void ByteWriter::drainBuffer() {
  std::size_t count = next_ - buffer_;
  // After a failure the bytes are dropped here instead of passed on, yet next_ still resets, so
  // put() keeps finding room.
  if (count > 0 && !failed_ && !drain_(sink_, buffer_, count)) failed_ = true;
  next_ = buffer_;
}

void ByteWriter::write(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    if (next_ == end_) drainBuffer();
    std::size_t chunk = std::min<std::size_t>(count, end_ - next_);
    std::memcpy(next_, bytes, chunk);
    next_ += chunk;
    bytes += chunk;
    count -= chunk;
  }
}

void ByteWriter::writeThrough(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  drainBuffer();
  if (!failed_ && !drain_(sink_, bytes, count)) failed_ = true;
}

bool ByteWriter::flush() {
  drainBuffer();
  return !failed_;
}

}  // namespace lzw
