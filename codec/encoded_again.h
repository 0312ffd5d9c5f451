// The slow, sure way to tell whether a stream is the encoder's own: encode
// what it decodes to and compare. Tests and fuzz targets hold the decoder's
// verdict against it. Test use only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "code_table.h"

namespace lzw {

// encodeStream's stream of `content`, on `table` after a reset (building a
// table for every stream would take most of a fuzz target's time).
std::vector<std::uint8_t> encodedOnTable(CodeTable& table, std::span<const std::uint8_t> content);

// The size of encodeStream's stream of `content` when `stream` begins with
// exactly those bytes, or nothing. `table` is reset and used for encoding.
std::optional<std::size_t> encodedAgainLength(CodeTable& table, std::span<const std::uint8_t> content,
                                              std::span<const std::uint8_t> stream);

}  // namespace lzw
