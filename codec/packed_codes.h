// Streams built code by code, in widths of the test's choosing, so that tests
// and fuzz targets can write streams the encoder never would. Test use only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace lzw {

// (width, code) pairs packed least significant bit first, as the encoder
// packs them, the last byte filled up with zero bits.
std::vector<std::uint8_t> packCodes(const std::vector<std::pair<int, int>>& codes);

}  // namespace lzw
