// The one heap block through which Murkle and Tolvane copy a whole file or
// member at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// A block of `size` bytes, or none when `size` is 0 or negative. When the
// memory cannot be had the run ends with the "Out of memory" report.
std::unique_ptr<std::byte[]> allocateBlock(std::int32_t size);

}  // namespace platform
