// SHA-256, for telling whether a member file was edited since it was unpacked.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace uakm {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace uakm
