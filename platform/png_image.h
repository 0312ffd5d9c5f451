// PNG pictures in memory, read and written by the operating system's image
// library. No file I/O: callers read and write the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/rgb.h"

namespace platform {

using Rgb = formats::Rgb;

// Larger pictures are refused, read or written, so that hostile input cannot
// make a reader allocate without bound.
inline constexpr std::uint32_t kMaxPngSide = 16384;
inline constexpr std::uint64_t kMaxPngRgbaBytes = std::uint64_t{256} << 20;

struct DecodedPng {
  std::uint32_t width = 0, height = 0;
  // width * height * 4 bytes, row by row, R G B A with 8 bits each; 16-bit
  // samples keep their high byte, transparency (tRNS) lands in A.
  std::vector<std::uint8_t> rgba;
  // Only for a palette-based file (colour type 3), else empty: its PLTE
  // entries in file order, and width * height indices into them, one byte
  // per pixel whatever the file's bit depth.
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;
};

struct PngResult {
  std::optional<DecodedPng> picture;  // empty when the bytes could not be read
  std::string error;                  // why, when picture is empty
};

// An 8-bit palette PNG (colour type 3, bit depth 8) whose PLTE holds exactly
// the given colours, and whose pixels are the indices, row by row.
// Throws std::invalid_argument when the arguments do not describe such a
// picture (a width or height of 0 or beyond the limits above, indices not
// width * height long, a palette empty or over 256 colours, an index beyond
// the palette), and std::runtime_error when the library fails.
std::vector<std::uint8_t> encodeIndexedPng(std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette,
                                           std::span<const std::uint8_t> indices);

// Any PNG: every colour type, bit depth and interlacing. Damaged, truncated
// or oversized data gives an error, never a partial picture.
PngResult decodePng(std::span<const std::uint8_t> bytes);

}  // namespace platform
