// Short fuzz inputs never fill the code table, so targets that want full
// tables, every code width and table-full CLEARs stretch them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

// 0 to 7 times 4096 bytes (`steps`, taken modulo 8) made of `input`
// repeated, each repetition varied so that the table keeps recording new
// strings. Empty when the input is.
std::vector<std::uint8_t> stretched(std::span<const std::uint8_t> input, unsigned steps);

}  // namespace fuzz
