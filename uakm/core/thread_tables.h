// The code tables of the core: one for decoding and one for encoding per
// thread, reset for each use. A table is large, and making one for every
// stream would cost more than the work on most members; threads that read
// files side by side each have their own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/code_stream.h"

namespace uakm {

// This thread's decoding table, reset: as a newly made one.
lzw::CodeTable& resetDecodingTable();

// This thread's buffer for decoded bytes, emptied. It keeps its capacity
// from one stream to the next, so decoding into it neither grows a vector
// step by step, copying it each time, nor touches fresh pages.
std::vector<std::uint8_t>& emptyDecodingBuffer();

// Decodes the stream at the start of `bytes` on this thread's decoding
// table and drops the output: for where the stream ends and its faults.
lzw::DecodeResult walkStream(std::span<const std::uint8_t> bytes);

// One stream of `content`, as encodeStream writes it.
std::vector<std::uint8_t> encodeContent(std::span<const std::uint8_t> content);

}  // namespace uakm
