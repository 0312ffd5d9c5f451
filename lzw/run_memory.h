// The run's code table, the decoder's workspace and the file buffers,
// together in one block of large pages where the system has them (on the
// heap and the stack where it has not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "codec/code_table.h"
#include "platform/large_page_block.h"

namespace lzw {

class RunMemory {
 public:
  RunMemory();
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;
  ~RunMemory();

  CodeTable& table() { return *table_; }
  std::span<std::byte> decoderWorkspace() { return workspace_; }
  // Each kIoBufferSize bytes, or empty.
  std::span<std::uint8_t> inputBuffer() { return inputBuffer_; }
  std::span<std::uint8_t> outputBuffer() { return outputBuffer_; }

 private:
  platform::LargePageBlock block_;
  std::unique_ptr<CodeTable> heapTable_;
  CodeTable* table_ = nullptr;
  std::span<std::byte> workspace_;
  std::span<std::uint8_t> inputBuffer_;
  std::span<std::uint8_t> outputBuffer_;
};

}  // namespace lzw
