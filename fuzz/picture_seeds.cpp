/*
 * Builds the seeds of the picture_input target in three groups: raw 768-byte palettes in 8-bit and
 * 6-bit form plus JASC and GIMP text palettes, then PNGs, then the first generated block of each
 * kind from test_palettes. Both binary palettes and every PNG take their colours from gamePalette.
 * The first PNG comes from the platform's own indexed encoder. The other four are hand-built for
 * colour types the encoder does not produce.
 */
#include "picture_seeds.h"

#include <string>

#include "platform/handmade_png.h"
#include "platform/png_image.h"
#include "uakm/pictures/test_palettes.h"
#include "uakm/pictures/test_screens.h"

namespace fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;
using uakm::pictures::test_screens::Kind;
using uakm::pictures::test_screens::makeScreen;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::vector<platform::Rgb> gamePalette() {
  std::vector<platform::Rgb> palette;
  for (unsigned i = 0; i < 256; ++i) {
    // Entry i is (i, 3i, 255 - i) with green wrapping in the cast: for i = 100, 300 wraps to 44,
    // giving (100, 44, 155).
    palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i)});
  }
  // Entries 7 and 8 both become (8, 24, 247), so every seed built from this palette holds a
  // repeated colour.
  palette[7] = palette[8];  // one colour twice
  return palette;
}

std::vector<Bytes> paletteFiles() {
  Bytes rgb, vga;
  for (const platform::Rgb& colour : gamePalette()) {
    rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    // Shifting right by two maps 0..255 onto the 6-bit range 0..63; 255 becomes 63, and 3 becomes
    // 0.
    vga.insert(vga.end(), {static_cast<std::uint8_t>(colour.r >> 2), static_cast<std::uint8_t>(colour.g >> 2),
                           static_cast<std::uint8_t>(colour.b >> 2)});
  }
  // The text palettes hold a three-colour JASC file with CRLF line ends, a GIMP file with a
  // header, a comment line and a tab before one name, and a JASC file with version 0200 and a
  // single entry.
  return {rgb,
          vga,
          bytesOf("JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n"),
          bytesOf("GIMP Palette\nName: seed\nColumns: 4\n# a comment\n255 255 255 White\n0 0 0\tBlack\n"),
          bytesOf("JASC-PAL\n0200\n1\n0 0 0\n")};
}

// A small screen as a palette PNG, and as hand-made PNGs of the other
// colour types: RGB, RGBA, grey with 16 bits, interlaced palette with tRNS.
std::vector<Bytes> pngFiles() {
  const auto screen = makeScreen(Kind::screen, 24, 16, 3);
  const auto palette = gamePalette();
  std::vector<Bytes> files = {platform::encodeIndexedPng(screen.width, screen.height, palette, screen.pixels)};
  std::vector<std::uint8_t> plte;
  for (const platform::Rgb& colour : palette) plte.insert(plte.end(), {colour.r, colour.g, colour.b});
  // The fourth field is the PNG colour type: 2 is RGB, 6 is RGBA, 0 is grey, 3 is palette.
  platform::HandmadePng rgb{screen.width, screen.height, 8, 2, false, {}, {}, {}};
  platform::HandmadePng rgba{screen.width, screen.height, 8, 6, false, {}, {}, {}};
  platform::HandmadePng grey{screen.width, screen.height, 16, 0, false, {}, {}, {}};
  // Only the indexed image carries a PLTE and tRNS; tRNS gives index 0 alpha 0 and index 1 alpha
  // 128.
  platform::HandmadePng indexed{screen.width, screen.height, 8, 3, true, {}, plte, {0, 128}};
  for (std::uint8_t index : screen.pixels) {
    const platform::Rgb colour = palette[index];
    rgb.samples.insert(rgb.samples.end(), {colour.r, colour.g, colour.b});
    // Alpha follows the index's low bit, so odd indices are transparent and even ones opaque.
    rgba.samples.insert(rgba.samples.end(), {colour.r, colour.g, colour.b, static_cast<std::uint16_t>(index & 1 ? 0 : 255)});
    // Multiplying by 257 spreads an 8-bit index over the 16-bit range: 1 gives 257, and 255 gives
    // 65535.
    grey.samples.push_back(static_cast<std::uint16_t>(index * 257));
    indexed.samples.push_back(index);
  }
  for (const platform::HandmadePng& png : {rgb, rgba, grey, indexed}) files.push_back(platform::pngFile(png));
  return files;
}

}  // namespace

std::vector<Bytes> pictureInputSeeds() {
  std::vector<Bytes> seeds = paletteFiles();
  for (Bytes& file : pngFiles()) seeds.push_back(std::move(file));
  // Palettes and 768-byte blocks that are none, for the palette finder: one of each kind.
  for (auto& block : uakm::pictures::test_palettes::generatedSet()) {
    if (block.name.ends_with(" #1")) seeds.push_back(std::move(block.bytes));
  }
  return seeds;
}

}  // namespace fuzz
