#include "heap_block.h"

#include <new>

#include "failure_report.h"

namespace platform {

std::unique_ptr<std::byte[]> allocateBlock(std::int32_t size) {
  if (size <= 0) return nullptr;
  // The bytes are about to be overwritten by a read, so they are not cleared.
  std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[static_cast<std::size_t>(size)]);
  if (!block) reportOutOfMemory();
  return block;
}

}  // namespace platform
