// The code tables of the core: one for decoding and one for encoding per
// thread, reset for each use. A table is large, and making one for every
// stream would cost more than the work on most members; threads that read
// files side by side each have their own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/code_table.h"

namespace uakm {

// This thread's decoding table, reset: as a newly made one.
lzw::CodeTable& resetDecodingTable();

// One stream of `content`, as encodeStream writes it.
std::vector<std::uint8_t> encodeContent(std::span<const std::uint8_t> content);

}  // namespace uakm
