#include "run_memory.h"

#include <new>

#include "codec/code_stream.h"

namespace lzw {

namespace {

constexpr std::size_t kTableBytes = (sizeof(CodeTable) + 63) / 64 * 64;

}  // namespace

RunMemory::RunMemory() : block_(kTableBytes + kDecodeWorkspaceBytes) {
  const std::span<std::byte> bytes = block_.bytes();
  if (bytes.size() < kTableBytes + kDecodeWorkspaceBytes) {
    heapTable_ = std::make_unique<CodeTable>();
    table_ = heapTable_.get();
    return;
  }
  table_ = new (bytes.data()) CodeTable();
  workspace_ = bytes.subspan(kTableBytes, kDecodeWorkspaceBytes);
}

RunMemory::~RunMemory() {
  if (!heapTable_) table_->~CodeTable();
}

}  // namespace lzw
