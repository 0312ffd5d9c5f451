#include "large_page_block.h"

#include <windows.h>

namespace platform {

// Large pages need a privilege that users seldom hold: plain committed pages.
LargePageBlock::LargePageBlock(std::size_t size) {
  void* block = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!block) return;
  mapping_ = block;
  mappingSize_ = size;
  usable_ = {static_cast<std::byte*>(block), size};
}

LargePageBlock::~LargePageBlock() {
  if (mapping_) VirtualFree(mapping_, 0, MEM_RELEASE);
}

}  // namespace platform
