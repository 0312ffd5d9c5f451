// Buffered byte sources and sinks for the codec.
//
// The codec moves one byte at a time, so these classes keep that cheap: the
// per-byte calls are inline and touch only a buffer; the caller's callback runs
// once per buffer. The codec itself never opens, positions or closes anything;
// where the bytes come from and go to is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace lzw {

inline constexpr std::size_t kIoBufferSize = 64 * 1024;

// Reads bytes from a callback (a file, a pipe) or from memory.
// Read errors are treated like the end of the input, but remembered.
class ByteReader {
 public:
  // Fills `buffer` with up to `capacity` bytes; returns the count, 0 at the
  // end of the input, or a negative number after a read error.
  using FillFunction = std::ptrdiff_t (*)(void* source, std::uint8_t* buffer,
                                          std::size_t capacity);

  ByteReader(FillFunction fill, void* source);
  // The same, buffering in the caller's memory, which must outlive it.
  ByteReader(FillFunction fill, void* source, std::span<std::uint8_t, kIoBufferSize> buffer);
  explicit ByteReader(std::span<const std::uint8_t> bytes);
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The next byte, or -1 at the end of the input or after a read error.
  int get() {
    if (next_ == end_ && !refill()) return -1;
    return *next_++;
  }

  // Steps back over the byte that the last successful get() returned.
  void unget() { --next_; }

  // Reads up to `count` bytes; returns how many arrived.
  std::size_t read(std::uint8_t* bytes, std::size_t count);

  // The buffered bytes not yet handed out, refilled first when there are
  // none; empty at the end of the input. For scanning many bytes without a
  // call per byte: skip() then hands out those that were used, and unget()
  // may step back over the last of them.
  std::span<const std::uint8_t> peek() {
    if (next_ == end_) refill();
    return {next_, end_};
  }
  void skip(std::size_t count) { next_ += count; }

  // Bytes handed out so far (minus those stepped back over).
  std::uint64_t position() const { return consumedBefore_ + (next_ - begin_); }

  bool failed() const { return failed_; }

 private:
  bool refill();

  FillFunction fill_ = nullptr;
  void* source_ = nullptr;
  std::unique_ptr<std::uint8_t[]> storage_;
  std::uint8_t* buffer_ = nullptr;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t consumedBefore_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Collects bytes in a buffer and hands them to a callback when it fills and
// on flush(). Once the callback refuses, further bytes are dropped and
// failed() stays true, so a caller checks once at the end.
class ByteWriter {
 public:
  // Takes all `count` bytes, or returns false.
  using DrainFunction = bool (*)(void* sink, const std::uint8_t* bytes,
                                 std::size_t count);

  ByteWriter(DrainFunction drain, void* sink);
  // The same, buffering in the caller's memory, which must outlive it.
  ByteWriter(DrainFunction drain, void* sink, std::span<std::uint8_t, kIoBufferSize> buffer);
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  void put(std::uint8_t byte) {
    if (next_ == end_) drainBuffer();
    *next_++ = byte;
  }

  void write(const std::uint8_t* bytes, std::size_t count);

  // Room for `count` bytes (at most kIoBufferSize) straight in the buffer,
  // handing the buffer to the sink first if it is too full. Fill it, then
  // commit() the bytes written; they count as put() in order.
  std::uint8_t* reserve(std::size_t count) {
    if (static_cast<std::size_t>(end_ - next_) < count) drainBuffer();
    return next_;
  }
  void commit(std::size_t count) { next_ += count; }

  // Writes `count` bytes from the caller's own memory, handing them to the
  // sink directly (after what is buffered) instead of copying them.
  void writeThrough(const std::uint8_t* bytes, std::size_t count);

  // Hands every buffered byte to the sink; false when any hand-over failed.
  bool flush();

  bool failed() const { return failed_; }

 private:
  void drainBuffer();

  DrainFunction drain_;
  void* sink_;
  std::unique_ptr<std::uint8_t[]> storage_;
  std::uint8_t* buffer_;
  std::uint8_t* next_;
  std::uint8_t* end_;
  bool failed_ = false;
};

}  // namespace lzw
