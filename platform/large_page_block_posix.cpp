#include "large_page_block.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

LargePageBlock::LargePageBlock(std::size_t size) {
  // Transparent huge pages need a range aligned to their size: map one more
  // and use the aligned part. Where they are off this is plain memory.
  const std::size_t usable = roundUp(size, kLargePage);
  mappingSize_ = usable + kLargePage;
  void* mapping = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return;
  mapping_ = mapping;
  const std::uintptr_t aligned = roundUp(reinterpret_cast<std::uintptr_t>(mapping), kLargePage);
  auto* start = reinterpret_cast<std::byte*>(aligned);
  madvise(start, usable, MADV_HUGEPAGE);
  usable_ = {start, usable};
}

LargePageBlock::~LargePageBlock() {
  if (mapping_) munmap(mapping_, mappingSize_);
}

}  // namespace platform
