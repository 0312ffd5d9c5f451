// A file that appears whole or not at all: its bytes go into a new file
// beside the target, which takes the target's place only when complete. A
// failure (a full disk, say) leaves the target as it was and nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace uakm {

// Writes `bytes` to `target`, making the folders on its way. Without
// `replace`, an existing target is left alone and is an error. Returns why
// the target could not be written, or nothing.
std::optional<std::string> writeWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                          bool replace);

// Writes `bytes` into `file`, created or emptied, in place; returns why it
// failed, or nothing. The writer behind writeWholeFile, for files that need
// no such care or that take care of it themselves.
std::optional<std::string> writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace uakm
