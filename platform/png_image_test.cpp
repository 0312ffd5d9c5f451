/*
 * Checks the PNG reader and writer against files built by hand with HandmadePng and pngFile, so
 * each expected picture is known. The main decode test turns a table of colour type and bit depth
 * cases into small files, decodes them with decodePng and compares the result with RGBA worked out
 * by expectedRgba from the PNG rules. Other tests round-trip encodeIndexedPng through decodePng,
 * and check that bad encoder arguments, oversized headers, damaged files and cut-off files are
 * refused. All sample data comes from samplesOf, so every run sees the same pixels.
 */
#include "platform/png_image.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/handmade_png.h"

namespace platform {
namespace {

// Deterministic sample values below 2^bits.
std::vector<std::uint16_t> samplesOf(std::size_t count, unsigned bits, std::uint32_t seed) {
  std::vector<std::uint16_t> samples(count);
  for (std::uint16_t& sample : samples) {
    // A linear congruential step, wrapping modulo 2^32 through the uint32 arithmetic, so the same
    // seed always gives the same sequence.
    seed = seed * 1664525 + 1013904223;
    // Bits from 8 upward are kept and masked to the depth, so with bits 4 the mask is 15 and every
    // sample lies in 0..15.
    sample = static_cast<std::uint16_t>((seed >> 8) & ((1u << bits) - 1));
  }
  return samples;
}

std::vector<Rgb> paletteOf(std::size_t size, std::uint32_t seed) {
  // Three 8-bit samples per colour, read in r, g, b order.
  const std::vector<std::uint16_t> values = samplesOf(size * 3, 8, seed);
  std::vector<Rgb> palette;
  for (std::size_t i = 0; i < size; ++i)
    palette.push_back({static_cast<std::uint8_t>(values[3 * i]), static_cast<std::uint8_t>(values[3 * i + 1]),
                       static_cast<std::uint8_t>(values[3 * i + 2])});
  return palette;
}

// Lays colours out as consecutive r, g, b bytes, the layout of a PLTE chunk, so decoded palettes
// can be compared with png.plte.
std::vector<std::uint8_t> plteBytes(const std::vector<Rgb>& palette) {
  std::vector<std::uint8_t> bytes;
  for (const Rgb& colour : palette) bytes.insert(bytes.end(), {colour.r, colour.g, colour.b});
  return bytes;
}

// The RGBA the PNG rules give for a hand-made file: low bit depths scaled
// to the full range, 16-bit samples cut to their high byte, tRNS applied.
std::vector<std::uint8_t> expectedRgba(const HandmadePng& png) {
  const int channels = channelsOf(png.colourType);
  // Scaling keeps the ends of the range, so for 2-bit samples the maximum is 3 and sample 2
  // becomes 2 * 255 / 3 = 170.
  const unsigned maximum = (1u << png.bitDepth) - 1;
  const auto eight = [&](std::uint16_t sample) {
    // Sixteen-bit samples keep only their high byte, so 0x12AB becomes 0x12.
    return static_cast<std::uint8_t>(png.bitDepth == 16 ? sample >> 8 : sample * 255 / maximum);
  };
  // For grey and RGB, tRNS holds one big-endian 16-bit sample per channel; i picks the channel.
  const auto trnsSample = [&](int i) { return static_cast<std::uint16_t>(png.trns[2 * i] << 8 | png.trns[2 * i + 1]); };
  std::vector<std::uint8_t> rgba;
  for (std::size_t pixel = 0; pixel < std::size_t{png.width} * png.height; ++pixel) {
    const std::uint16_t* s = &png.samples[pixel * channels];
    switch (png.colourType) {
      case 0: {
        // The raw sample is compared before any scaling, as tRNS holds values at the file's bit
        // depth.
        const bool clear = !png.trns.empty() && s[0] == trnsSample(0);
        rgba.insert(rgba.end(), {eight(s[0]), eight(s[0]), eight(s[0]), std::uint8_t(clear ? 0 : 255)});
        break;
      }
      case 2: {
        const bool clear =
            !png.trns.empty() && s[0] == trnsSample(0) && s[1] == trnsSample(1) && s[2] == trnsSample(2);
        rgba.insert(rgba.end(), {eight(s[0]), eight(s[1]), eight(s[2]), std::uint8_t(clear ? 0 : 255)});
        break;
      }
      case 3:
        // Here tRNS holds one alpha per leading palette entry. With trns {0, 128, 255}, index 1
        // gets alpha 128 and index 5 gets 255.
        rgba.insert(rgba.end(), {png.plte[3 * s[0]], png.plte[3 * s[0] + 1], png.plte[3 * s[0] + 2],
                                 s[0] < png.trns.size() ? png.trns[s[0]] : std::uint8_t(255)});
        break;
      // Grey with alpha: channel 1 is the alpha sample, scaled like the grey.
      case 4: rgba.insert(rgba.end(), {eight(s[0]), eight(s[0]), eight(s[0]), eight(s[1])}); break;
      // Every other case in the table is colour type 6, RGBA.
      default: rgba.insert(rgba.end(), {eight(s[0]), eight(s[1]), eight(s[2]), eight(s[3])}); break;
    }
  }
  return rgba;
}

// One colour type and bit depth to test; transparency adds a tRNS chunk.
struct DecodeCase {
  const char* name;
  std::uint8_t colourType, bitDepth;
  bool interlaced = false;
  bool transparency = false;
};

HandmadePng pictureFor(const DecodeCase& c) {
  // 13 x 11 leaves every interlace pass partly filled and rows ending inside a byte.
  HandmadePng png{13, 11, c.bitDepth, c.colourType, c.interlaced, {}, {}, {}};
  const std::size_t count = std::size_t{png.width} * png.height * channelsOf(c.colourType);
  if (c.colourType == 3) {
    // Indices are taken modulo this count. For 1-bit pictures that gives 2 colours; for 4-bit it
    // gives 15, so the highest index never appears.
    const std::size_t colours = (std::size_t{1} << c.bitDepth) - (c.bitDepth > 1 ? 1 : 0);
    png.samples = samplesOf(count, c.bitDepth, 7);
    for (std::uint16_t& index : png.samples) index = static_cast<std::uint16_t>(index % colours);
    // The palette is seeded by bit depth, so each depth gets different colours.
    png.plte = plteBytes(paletteOf(colours, c.bitDepth));
    // Alpha for the first three palette entries only; the rest stay opaque.
    if (c.transparency) png.trns = {0, 128, 255};
    return png;
  }
  // The seed differs for each type and depth, so RGB 16-bit uses seed 2 * 100 + 16 = 216.
  png.samples = samplesOf(count, c.bitDepth, c.colourType * 100 + c.bitDepth);
  if (c.transparency) {
    // The first pixel's colour is the transparent one, so at least it turns clear.
    const int channels = channelsOf(c.colourType);
    for (int i = 0; i < channels; ++i) {
      // Each of the first pixel's samples is stored big-endian, high byte first; at depth 8 the
      // high byte is 0.
      png.trns.push_back(static_cast<std::uint8_t>(png.samples[i] >> 8));
      png.trns.push_back(static_cast<std::uint8_t>(png.samples[i]));
    }
  }
  return png;
}

// Each row lists name, colour type and bit depth, then optionally interlaced and transparency.
const DecodeCase kDecodeCases[] = {
    {"grey 1-bit", 0, 1},
    {"grey 2-bit", 0, 2},
    {"grey 4-bit interlaced", 0, 4, true},
    {"grey 8-bit", 0, 8},
    {"grey 8-bit with tRNS", 0, 8, false, true},
    {"grey 16-bit", 0, 16},
    {"RGB 8-bit", 2, 8},
    {"RGB 8-bit interlaced", 2, 8, true},
    {"RGB 8-bit with tRNS", 2, 8, false, true},
    {"RGB 16-bit", 2, 16},
    {"RGB 16-bit interlaced", 2, 16, true},
    {"grey and alpha 8-bit", 4, 8},
    {"grey and alpha 16-bit", 4, 16},
    {"RGBA 8-bit", 6, 8},
    {"RGBA 8-bit interlaced", 6, 8, true},
    {"RGBA 16-bit", 6, 16},
    {"palette 1-bit", 3, 1},
    {"palette 2-bit", 3, 2},
    {"palette 4-bit interlaced", 3, 4, true},
    {"palette 4-bit with tRNS", 3, 4, false, true},
    {"palette 8-bit", 3, 8},
    {"palette 8-bit interlaced with tRNS", 3, 8, true, true},
};

TEST(PngImageTest, DecodesEveryColourTypeAndBitDepthToRgba) {
  for (const DecodeCase& c : kDecodeCases) {
    const HandmadePng png = pictureFor(c);
    const PngResult result = decodePng(pngFile(png));
    ASSERT_TRUE(result.picture) << c.name << ": " << result.error;
    const DecodedPng& picture = *result.picture;
    EXPECT_EQ(picture.width, png.width) << c.name;
    EXPECT_EQ(picture.height, png.height) << c.name;
    EXPECT_EQ(picture.rgba, expectedRgba(png)) << c.name;
    // Palette files must also expose their palette and raw indices; for other colour types both
    // stay empty.
    if (c.colourType == 3) {
      EXPECT_EQ(plteBytes(picture.palette), png.plte) << c.name;
      EXPECT_EQ(picture.indices, std::vector<std::uint8_t>(png.samples.begin(), png.samples.end())) << c.name;
    } else {
      EXPECT_TRUE(picture.palette.empty()) << c.name;
      EXPECT_TRUE(picture.indices.empty()) << c.name;
    }
  }
}

TEST(PngImageTest, IndexedPictureRoundTripsIndicesAndPalette) {
  struct Case {
    std::uint32_t width, height;
    std::size_t colours;
  };
  // Cases are one pixel with one colour, two colours, a full 256-entry palette, and 255 colours at
  // an odd size.
  const Case cases[] = {{1, 1, 1}, {7, 3, 2}, {320, 200, 256}, {61, 17, 255}};
  for (const Case& c : cases) {
    // Duplicate colours must stay distinct entries.
    std::vector<Rgb> palette = paletteOf(c.colours, static_cast<std::uint32_t>(c.colours));
    if (c.colours > 2) palette[c.colours - 1] = palette[0];
    std::vector<std::uint8_t> indices;
    // Indices wrap into the palette; the width seeds them.
    for (const std::uint16_t sample : samplesOf(std::size_t{c.width} * c.height, 8, c.width))
      indices.push_back(static_cast<std::uint8_t>(sample % c.colours));

    const PngResult result = decodePng(encodeIndexedPng(c.width, c.height, palette, indices));
    ASSERT_TRUE(result.picture) << c.width << "x" << c.height << ": " << result.error;
    EXPECT_EQ(result.picture->width, c.width);
    EXPECT_EQ(result.picture->height, c.height);
    EXPECT_EQ(result.picture->palette, palette) << c.width << "x" << c.height;
    EXPECT_EQ(result.picture->indices, indices) << c.width << "x" << c.height;
    // The expected RGBA is each index's palette colour at alpha 255.
    std::vector<std::uint8_t> rgba;
    for (const std::uint8_t index : indices)
      rgba.insert(rgba.end(), {palette[index].r, palette[index].g, palette[index].b, 255});
    EXPECT_EQ(result.picture->rgba, rgba) << c.width << "x" << c.height;
  }
}

// Each case breaks one rule that indexedPictureError checks: a zero side, an empty palette, over
// 256 colours, 6 indices for 9 pixels, index 2 in a 2-colour palette, and a side over the limit.
TEST(PngImageTest, EncoderRefusesArgumentsThatAreNoPicture) {
  const std::vector<Rgb> two(2);
  const std::vector<std::uint8_t> sixPixels(6);
  struct Case {
    const char* name;
    std::uint32_t width, height;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indices;
  };
  const Case cases[] = {
      {"no width", 0, 6, two, sixPixels},
      {"no palette", 3, 2, {}, sixPixels},
      {"257 colours", 3, 2, std::vector<Rgb>(257), sixPixels},
      {"too few indices", 3, 3, two, sixPixels},
      {"index beyond the palette", 3, 2, two, {0, 1, 2, 0, 1, 0}},
      {"wider than the limit", kMaxPngSide + 1, 1, two, std::vector<std::uint8_t>(kMaxPngSide + 1)},
  };
  for (const Case& c : cases)
    EXPECT_THROW(encodeIndexedPng(c.width, c.height, c.palette, c.indices), std::invalid_argument) << c.name;
}

HandmadePng smallRgb() {
  // A 5 x 4 RGB picture at 8 bits: 60 samples from seed 1.
  return {5, 4, 8, 2, false, samplesOf(5 * 4 * 3, 8, 1), {}, {}};
}

TEST(PngImageTest, RefusesPicturesBeyondTheSizeLimits) {
  struct Case {
    std::uint32_t width, height;
  };
  // The last is within the side limit but needs over 256 MiB of RGBA.
  const Case cases[] = {{kMaxPngSide + 1, 1}, {1, kMaxPngSide + 1}, {9000, 9000}};
  for (const Case& c : cases) {
    HandmadePng png = smallRgb();
    png.width = c.width;
    png.height = c.height;
    // The header declares the huge size, but the data is only the small picture's scanlines. The
    // refusal must therefore come from the header, and its message must name the side limit.
    const PngResult result = decodePng(pngFile(png, storedZlib(scanlinesOf(smallRgb()))));
    EXPECT_FALSE(result.picture) << c.width << "x" << c.height;
    EXPECT_NE(result.error.find("16384 x 16384"), std::string::npos) << result.error;
  }
}

std::vector<std::uint8_t> withByteFlipped(std::vector<std::uint8_t> bytes, std::size_t at) {
  // Flips bit 6 of one byte, enough to break a signature byte or a checksum.
  bytes[at] ^= 0x40;
  return bytes;
}

TEST(PngImageTest, DamagedFilesGiveAnError) {
  const HandmadePng good = smallRgb();
  const std::vector<std::uint8_t> file = pngFile(good);
  // After the signature, IHDR, and the length and type of IDAT.
  constexpr std::size_t kImageDataAt = 8 + 25 + 8;
  HandmadePng withoutPalette = good;
  // Palette type with one sample per pixel, but plte is still empty.
  withoutPalette.colourType = 3;
  withoutPalette.samples.resize(5 * 4);
  HandmadePng indexBeyondPalette = withoutPalette;
  // Two palette entries, so index 2 at pixel 7 lies beyond it.
  indexBeyondPalette.plte = {1, 2, 3, 4, 5, 6};
  indexBeyondPalette.samples.assign(5 * 4, 1);
  indexBeyondPalette.samples[7] = 2;
  HandmadePng badDepth = good;
  // PNG allows RGB only at 8 or 16 bits.
  badDepth.bitDepth = 4;
  std::vector<std::uint8_t> badFilter = scanlinesOf(good);
  // The first byte of a scanline is its filter type, and PNG defines only 0 to 4.
  badFilter[0] = 5;
  const std::vector<std::uint8_t> garbage(40, 0xA5);
  const std::vector<std::uint8_t> scanlines = scanlinesOf(good);
  // Drops the last 16 bytes, so the data ends before the last row.
  const std::vector<std::uint8_t> shortData(scanlines.begin(), scanlines.end() - 16);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"not a PNG signature", withByteFlipped(file, 1)},
      {"IHDR checksum wrong", withByteFlipped(file, 20)},
      {"image data checksum wrong", withByteFlipped(file, kImageDataAt + 10)},
      {"image data not zlib", pngFile(good, garbage)},
      {"image data too short", pngFile(good, storedZlib(shortData))},
      {"unknown row filter", pngFile(good, storedZlib(badFilter))},
      {"bit depth the colour type lacks", pngFile(badDepth)},
      {"palette picture without PLTE", pngFile(withoutPalette)},
      {"index beyond the palette", pngFile(indexBeyondPalette)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    const PngResult result = decodePng(c.bytes);
    EXPECT_FALSE(result.picture) << c.name;
    EXPECT_FALSE(result.error.empty()) << c.name;
  }
}

TEST(PngImageTest, FileCutBeforeTheEndOfItsImageDataGivesAnError) {
  const std::vector<std::uint8_t> file = pngFile(smallRgb());
  // IEND has no data, so it is 4 length + 4 type + 4 CRC = 12 bytes.
  const std::size_t imageDataEnd = file.size() - 12;  // where IEND starts
  // Every cut from 0 bytes up to the start of IEND must fail with a message.
  for (std::size_t length = 0; length < imageDataEnd; ++length) {
    const PngResult result = decodePng(std::span(file).first(length));
    EXPECT_FALSE(result.picture) << "cut at " << length;
    EXPECT_FALSE(result.error.empty()) << "cut at " << length;
  }
}

}  // namespace
}  // namespace platform
