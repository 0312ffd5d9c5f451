/*
 * Adapts C stdio files to the codec's ByteReader and ByteWriter through two callbacks:
 * fillFromFile hands the reader up to `capacity` bytes per call, and drainToFile reports whether
 * every byte it was given reached the file. open and create switch off stdio's own buffering and
 * then build the reader or writer, on the caller's buffer when it has exactly kIoBufferSize bytes
 * and on its own memory otherwise. reader() and writer() dereference the optional, so they may
 * only be used after a successful open or create. close flushes the writer before fclose and
 * clears file_, so the destructor's later close does nothing.
 */
#include "file_stream.h"

namespace lzw {

namespace {

std::ptrdiff_t fillFromFile(void* file, std::uint8_t* buffer, std::size_t capacity) {
  auto* stream = static_cast<std::FILE*>(file);
  const std::size_t count = std::fread(buffer, 1, capacity, stream);
  // Zero bytes with the error flag set is a failure (-1), zero bytes without it is end of file,
  // and any partial count is returned as data.
  if (count == 0 && std::ferror(stream)) return -1;
  return static_cast<std::ptrdiff_t>(count);
}

bool drainToFile(void* file, const std::uint8_t* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, static_cast<std::FILE*>(file)) == count;
}

}  // namespace

InputFile::~InputFile() {
  if (file_) std::fclose(file_);
}

bool InputFile::open(const char* path, std::span<std::uint8_t> buffer) {
  file_ = std::fopen(path, "rb");
  if (!file_) return false;
  // The reader buffers on its own; a second buffer in stdio would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  // Any other size, including the default empty span, falls back on the reader's own memory; a
  // span of kIoBufferSize + 1 bytes, for example, goes unused.
  if (buffer.size() == kIoBufferSize) {
    reader_.emplace(fillFromFile, file_, buffer.first<kIoBufferSize>());
  } else {
    reader_.emplace(fillFromFile, file_);
  }
  return true;
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(const char* path, std::span<std::uint8_t> buffer) {
  file_ = std::fopen(path, "wb");
  if (!file_) return false;
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (buffer.size() == kIoBufferSize) {
    writer_.emplace(drainToFile, file_, buffer.first<kIoBufferSize>());
  } else {
    writer_.emplace(drainToFile, file_);
  }
  return true;
}

bool OutputFile::close() {
  // Closing a file that was never created or is already closed succeeds, and writer_ is never
  // touched then.
  if (!file_) return true;
  // The flush comes before fclose so the buffered bytes still have a stream to go to. Both steps
  // run even when the flush fails, so the file is closed either way.
  const bool written = writer_->flush();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return written && closed;
}

}  // namespace lzw
