// Working memory for a run's large tables, in large pages where the system
// offers them: a run then takes one page fault for the block, not one for
// every 4 KiB of it it touches, which for a small input costs more than the
// work itself.
#pragma once

#include <cstddef>
#include <span>

namespace platform {

class LargePageBlock {
 public:
  // At least `size` bytes, aligned to 64 and zeroed; none when the memory
  // cannot be had.
  explicit LargePageBlock(std::size_t size);
  LargePageBlock(const LargePageBlock&) = delete;
  LargePageBlock& operator=(const LargePageBlock&) = delete;
  ~LargePageBlock();

  std::span<std::byte> bytes() const { return usable_; }

 private:
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  std::span<std::byte> usable_;
};

}  // namespace platform
