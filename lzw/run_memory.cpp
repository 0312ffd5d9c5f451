#include "run_memory.h"

#include <new>

#include "codec/code_stream.h"

namespace lzw {

namespace {

// Rounds the table's size up to a multiple of 64, so a 100-byte table would take 128 bytes and the
// workspace starts 64 bytes on from the block's start.
constexpr std::size_t kTableBytes = (sizeof(CodeTable) + 63) / 64 * 64;
constexpr std::size_t kBlockBytes = kTableBytes + kDecodeWorkspaceBytes + 2 * kIoBufferSize;

}  // namespace

RunMemory::RunMemory() : block_(kBlockBytes) {
  const std::span<std::byte> bytes = block_.bytes();
  // When the block is shorter than needed, only the table is made, on the heap, and the workspace
  // and buffers stay empty spans.
  if (bytes.size() < kBlockBytes) {
    heapTable_ = std::make_unique<CodeTable>();
    table_ = heapTable_.get();
    return;
  }
  table_ = new (bytes.data()) CodeTable();
  workspace_ = bytes.subspan(kTableBytes, kDecodeWorkspaceBytes);
  // The two I/O buffers follow the workspace directly, input first, each kIoBufferSize bytes long.
  auto* buffers = reinterpret_cast<std::uint8_t*>(workspace_.data() + workspace_.size());
  inputBuffer_ = {buffers, kIoBufferSize};
  outputBuffer_ = {buffers + kIoBufferSize, kIoBufferSize};
}

RunMemory::~RunMemory() {
  // Only a table built in the block is destroyed by hand; the heap one is freed by heapTable_.
  if (!heapTable_) table_->~CodeTable();
}

}  // namespace lzw
