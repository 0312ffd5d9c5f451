// How uakm tells the kinds of game file apart by their content alone: file
// names and extensions are never trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "uakm/core/format.h"

namespace uakm {

// Tests entry archive, DBE file, code stream and AP archive in that order;
// nothing when the bytes are none of them.
std::optional<Format> recognise(std::span<const std::uint8_t> file);

}  // namespace uakm
