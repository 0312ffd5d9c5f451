// The tool's input and output files: C streams opened "rb" and "wb", read and
// written through the codec's buffered reader and writer.
#pragma once

#include <cstdio>
#include <optional>
#include <span>

#include "codec/byte_io.h"

namespace lzw {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Buffers in `buffer` when given one of kIoBufferSize bytes (it must
  // outlive the file), in memory of its own otherwise.
  bool open(const char* path, std::span<std::uint8_t> buffer = {});
  ByteReader& reader() { return *reader_; }

 private:
  std::FILE* file_ = nullptr;
  std::optional<ByteReader> reader_;
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Buffers in `buffer` when given one of kIoBufferSize bytes (it must
  // outlive the file), in memory of its own otherwise.
  bool create(const char* path, std::span<std::uint8_t> buffer = {});
  ByteWriter& writer() { return *writer_; }

  // Flushes and closes; false when any write or the close failed.
  bool close();

 private:
  std::FILE* file_ = nullptr;
  std::optional<ByteWriter> writer_;
};

}  // namespace lzw
