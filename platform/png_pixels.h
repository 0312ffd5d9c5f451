// The parts of PNG reading and writing that do not depend on the image
// library: limits, arguments, and the palette view of a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/png_image.h"

namespace platform {

// Why a picture of this size is refused, or empty when it is accepted.
std::string pictureSizeError(std::uint32_t width, std::uint32_t height);

// Why these arguments do not describe an 8-bit palette picture, or empty.
std::string indexedPictureError(std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette,
                                std::span<const std::uint8_t> indices);

// One index per byte from rows of `bitDepth`-bit indices packed from the
// high bit down, each row starting `stride` bytes after the last.
std::vector<std::uint8_t> unpackIndices(std::span<const std::uint8_t> rows, std::size_t stride, std::uint32_t width,
                                        std::uint32_t height, unsigned bitDepth);

// Fills picture.rgba from its palette and indices; `alpha` gives the first
// palette entries' transparency, the rest are opaque. Returns why it cannot
// (an index beyond the palette), or empty.
std::string fillRgbaFromPalette(DecodedPng& picture, std::span<const std::uint8_t> alpha);

}  // namespace platform
