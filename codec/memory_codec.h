// In-memory conveniences over the stream functions, for tools and tests that
// hold whole buffers. Each call uses a fresh table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "code_stream.h"

namespace lzw {

std::vector<std::uint8_t> encodeBytes(std::span<const std::uint8_t> input);

std::vector<std::uint8_t> decodeBytes(std::span<const std::uint8_t> stream,
                                      DecodeResult* result = nullptr);

// A ByteWriter sink that appends to a vector.
bool appendToVector(void* vector, const std::uint8_t* bytes, std::size_t count);

}  // namespace lzw
