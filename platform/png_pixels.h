// The parts of PNG reading and writing that do not depend on the image
// library: limits, arguments, and the palette view of a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/png_image.h"

namespace platform {

// What the IHDR chunk, which a PNG file must begin with, declares.
struct PngHeader {
  std::uint32_t width = 0, height = 0;
  std::uint8_t colourType = 0;
};
inline constexpr std::uint8_t kPaletteColourType = 3;

// The header at the start of the bytes, or nothing when they do not begin
// like a PNG file.
std::optional<PngHeader> declaredHeader(std::span<const std::uint8_t> bytes);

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
