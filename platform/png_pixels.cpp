/*
 * Holds the PNG steps that need no image library, returning reasons as text and empty text for
 * acceptance. declaredHeader reads width, height and colour type straight from the signature and
 * IHDR, so limits can be checked before any decoding. pictureSizeError and indexedPictureError
 * give readable reasons for refusal. unpackIndices and fillRgbaFromPalette turn a reader's packed
 * index rows and palette into one index and one RGBA value per pixel.
 */
#include "platform/png_pixels.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

std::uint32_t bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The caller must make sure bytes at, at + 1, at + 2 and at + 3 exist.
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

}  // namespace

std::optional<PngHeader> declaredHeader(std::span<const std::uint8_t> bytes) {
  // The signature, then the IHDR chunk's length and type, width, height,
  // bit depth and colour type.
  static constexpr std::array<std::uint8_t, 16> kStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // 26 bytes reach the colour type at offset 25, after width at 16 to 19, height at 20 to 23 and
  // bit depth at 24. Only an IHDR length of exactly 13 matches.
  if (bytes.size() < 26 || !std::equal(kStart.begin(), kStart.end(), bytes.begin())) return std::nullopt;
  return PngHeader{bigEndianAt(bytes, 16), bigEndianAt(bytes, 20), bytes[25]};
}

std::string pictureSizeError(std::uint32_t width, std::uint32_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width == 0 || height == 0) return "a picture of " + size + " pixels has no pixels";
  // Zero is checked first, so 0 x 20000 is reported as having no pixels. The product is formed in
  // 64 bits, since width * height * 4 can pass 2^32.
  if (width > kMaxPngSide || height > kMaxPngSide || std::uint64_t{width} * height * 4 > kMaxPngRgbaBytes)
    return "the picture is " + size + " pixels, more than the " + std::to_string(kMaxPngSide) + " x " +
           std::to_string(kMaxPngSide) + " pixels and " + std::to_string(kMaxPngRgbaBytes >> 20) +
           " MiB of RGBA accepted";
  return {};
}

std::string indexedPictureError(std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette,
                                std::span<const std::uint8_t> indices) {
  if (std::string error = pictureSizeError(width, height); !error.empty()) return error;
  if (palette.empty() || palette.size() > 256)
    return "a palette of " + std::to_string(palette.size()) + " colours; a PNG palette holds 1 to 256";
  if (indices.size() != std::size_t{width} * height)
    return std::to_string(indices.size()) + " pixel indices for a picture of " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels";
  // The first offending pixel is reported, counting in row order.
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= palette.size())
      return "pixel " + std::to_string(i) + " has index " + std::to_string(indices[i]) + ", beyond the palette of " +
             std::to_string(palette.size()) + " colours";
  }
  return {};
}

std::vector<std::uint8_t> unpackIndices(std::span<const std::uint8_t> rows, std::size_t stride, std::uint32_t width,
                                        std::uint32_t height, unsigned bitDepth) {
  std::vector<std::uint8_t> indices(std::size_t{width} * height);
  // Indices per byte: 2 at 4 bits, 1 at 8. The bit depth must divide 8.
  const unsigned perByte = 8 / bitDepth;
  const unsigned mask = (1u << bitDepth) - 1;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.data() + y * stride;
    std::uint8_t* out = indices.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      // Indices fill each byte from the high bit down. At 2 bits, x = 5 reads byte 1 with shift 8
      // - 2 * 2 = 4.
      const unsigned shift = 8 - bitDepth * (x % perByte + 1);
      out[x] = static_cast<std::uint8_t>((row[x / perByte] >> shift) & mask);
    }
  }
  return indices;
}

std::string fillRgbaFromPalette(DecodedPng& picture, std::span<const std::uint8_t> alpha) {
  // If an index fails part-way, rgba is left partly filled and the error is returned.
  picture.rgba.resize(picture.indices.size() * 4);
  std::uint8_t* out = picture.rgba.data();
  for (std::size_t i = 0; i < picture.indices.size(); ++i, out += 4) {
    const std::uint8_t index = picture.indices[i];
    if (index >= picture.palette.size())
      return "pixel (" + std::to_string(i % picture.width) + ", " + std::to_string(i / picture.width) +
             ") has index " + std::to_string(index) + ", beyond the palette of " +
             std::to_string(picture.palette.size()) + " colours";
    const Rgb colour = picture.palette[index];
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    // Entries past the end of alpha are opaque.
    out[3] = index < alpha.size() ? alpha[index] : 0xFF;
  }
  return {};
}

}  // namespace platform
