// The run's code table and the decoder's workspace, together in one block
// of large pages where the system has them (on the heap and the stack where
// it has not).
#pragma once

#include <cstddef>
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

 private:
  platform::LargePageBlock block_;
  std::unique_ptr<CodeTable> heapTable_;
  CodeTable* table_ = nullptr;
  std::span<std::byte> workspace_;
};

}  // namespace lzw
