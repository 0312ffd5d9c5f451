// Small PNG files written by hand for the tests of the PNG reader, so that
// every colour type, bit depth and interlacing can be made without relying
// on the writer under test. The image data is deflated in stored blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

struct HandmadePng {
  std::uint32_t width = 0, height = 0;
  std::uint8_t bitDepth = 8;
  std::uint8_t colourType = 2;
  bool interlaced = false;
  // Sample values row by row, channel by channel (grey, grey and alpha,
  // RGB, RGBA or palette index, as the colour type says).
  std::vector<std::uint16_t> samples;
  std::vector<std::uint8_t> plte;  // no PLTE chunk when empty
  std::vector<std::uint8_t> trns;  // no tRNS chunk when empty
};

int channelsOf(std::uint8_t colourType);

// The filtered scanlines (filter type 0) of the picture, pass by pass when
// interlaced.
std::vector<std::uint8_t> scanlinesOf(const HandmadePng& png);

// A zlib stream of the bytes in stored blocks.
std::vector<std::uint8_t> storedZlib(std::span<const std::uint8_t> bytes);

void appendChunk(std::vector<std::uint8_t>& file, std::string_view type, std::span<const std::uint8_t> data);

// The PNG file: signature, IHDR, PLTE, tRNS, one IDAT of `imageData`, IEND.
std::vector<std::uint8_t> pngFile(const HandmadePng& png, std::span<const std::uint8_t> imageData);

// The whole file, with the image data made from the samples.
std::vector<std::uint8_t> pngFile(const HandmadePng& png);

}  // namespace platform
