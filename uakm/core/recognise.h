// How uakm tells the kinds of game file apart by their content alone: file
// names and extensions are never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "uakm/core/format.h"

namespace uakm {

// Tests entry archive, DBE file, code stream and AP archive in that order;
// nothing when the bytes are none of them.
std::optional<Format> recognise(std::span<const std::uint8_t> file);

// How many of a file's first bytes recognise() looks at, told from the first
// few (an AP archive's table runs as far as its count says): a file's first
// kBytesToStart, then as many as this asks for, are all it needs.
inline constexpr std::size_t kBytesToStart = 64;
std::size_t bytesToRecognise(std::span<const std::uint8_t> start);

// As recognise() on a file of `size` bytes, of which `start` holds the first
// bytesToRecognise(start) (or all): nothing beyond them is read.
std::optional<Format> recogniseStart(std::span<const std::uint8_t> start, std::uint64_t size);

}  // namespace uakm
