// The slow, sure way to tell whether a stream is the encoder's own: encode
// what it decodes to and compare. Tests and fuzz targets hold the decoder's
// verdict against it. Test use only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace lzw {

// The size of encodeStream's stream of `content` when `stream` begins with
// exactly those bytes, or nothing.
std::optional<std::size_t> encodedAgainLength(std::span<const std::uint8_t> content,
                                              std::span<const std::uint8_t> stream);

}  // namespace lzw
