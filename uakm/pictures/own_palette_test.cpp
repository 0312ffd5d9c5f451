/*
 * Tests a RAW file's own palette through each step. It is found at either end, a DBE header hint
 * is fitted to the pixels alone, the place names convert both ways, and edited colours go back
 * into the 768 bytes with rounding counted. A RAW file is rebuilt from an edited picture, both
 * indexed and RGB, and a picture of another size or too short a file is refused. Test palettes and
 * screens come from the test_palettes and test_screens generators.
 */
#include "uakm/pictures/own_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "uakm/pictures/test_palettes.h"
#include "uakm/pictures/test_screens.h"

namespace uakm::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A block of ramps, given as VGA palette bytes that begin with black as findOwnPalette requires.
Bytes vgaPalette(std::uint32_t seed = 1) { return test_palettes::makeBlock(test_palettes::Kind::ramps, seed).bytes; }

Bytes screenPixels(std::uint32_t width = 320, std::uint32_t height = 200) {
  return test_screens::makeScreen(test_screens::Kind::screen, width, height, 7).pixels;
}

Bytes joined(const Bytes& first, const Bytes& second) {
  Bytes bytes = first;
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

TEST(OwnPalette, IsFoundAtTheEndOrTheStartOfAPicturesBytes) {
  const Bytes pixels = screenPixels(), palette = vgaPalette();
  const Bytes noise = test_palettes::makeBlock(test_palettes::Kind::noise, 3).bytes;
  // A prime count of bytes has no width other than 1 and itself, so the rest never fills a
  // picture.
  const Bytes prime(1009, 5);  // no width divides it
  Bytes nonBlack = palette;
  // The first colour is no longer black, which alone makes this no palette.
  nonBlack[1] = 1;
  struct Case {
    const char* name;
    Bytes raw;
    PalettePlace place;
  };
  // In the case with both ends, the pixels and the end palette together are 64768 bytes, a whole
  // screen plus a palette, and the end palette is the one found.
  const Case cases[] = {
      {"at the end", joined(pixels, palette), PalettePlace::end},
      {"at the start", joined(palette, pixels), PalettePlace::start},
      {"at both ends: the end wins", joined(vgaPalette(2), joined(pixels, palette)), PalettePlace::end},
      {"neither end a palette", joined(pixels, noise), PalettePlace::none},
      {"a picture alone", pixels, PalettePlace::none},
      {"the rest no picture's size", joined(prime, palette), PalettePlace::none},
      {"a palette alone", palette, PalettePlace::none},
      {"a palette not black first", joined(pixels, nonBlack), PalettePlace::none},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(findOwnPalette(each.raw), each.place) << each.name;
    const RawParts parts = splitRaw(each.raw, each.place);
    EXPECT_EQ(parts.pixels.size() + parts.palette.size(), each.raw.size()) << each.name;
    if (each.place != PalettePlace::none) {
      // In the case with both ends, the part split off must be the end palette, not vgaPalette(2)
      // at the start.
      EXPECT_TRUE(std::ranges::equal(parts.palette, palette)) << each.name;
    }
  }
}

TEST(OwnPalette, DbeHeaderHintFitsThePixelsWithoutThePalette) {
  const Bytes pixels(300 * 7, 9);  // the hint gives the size of the pixels alone
  Bytes header(16, 0);
  // Bytes 2 and 3 of the header hold the width low byte first, and byte 4 holds the height, as
  // this test lays them out.
  header[2] = 300 % 256, header[3] = 300 / 256, header[4] = 7;
  const Bytes raw = joined(pixels, vgaPalette());
  const PictureLayout layout = findPictureLayout(raw, header);
  EXPECT_EQ(layout.ownPalette, PalettePlace::end);
  EXPECT_EQ(layout.size, (PictureSize{300, 7, 0, SizeSource::header}));
  // A given width of 100 overrides the hint: 2100 / 100 gives 21 rows.
  EXPECT_EQ(findPictureLayout(raw, header, 100).size, (PictureSize{100, 21, 0, SizeSource::given}));
  // A hint of the whole file's size: its bytes are one picture.
  header[2] = 2868 % 256, header[3] = 2868 / 256, header[4] = 1;
  EXPECT_EQ(findPictureLayout(raw, header).ownPalette, PalettePlace::none);
}

TEST(OwnPalette, PlaceNamesTravelBothWays) {
  for (const PalettePlace place : {PalettePlace::end, PalettePlace::start}) {
    EXPECT_EQ(palettePlaceFromName(palettePlaceName(place)), place);
  }
  EXPECT_EQ(palettePlaceFromName("middle"), std::nullopt);
  EXPECT_EQ(palettePlaceFromName(""), std::nullopt);
}

TEST(OwnPalette, PictureColoursGoBackIntoTheBytes) {
  const Bytes old = vgaPalette();
  const Palette colours = ownPaletteColours(old);
  const std::vector<Rgb> unchanged(colours.begin(), colours.end());
  {
    const PaletteBytes back = paletteBytesFor(old, unchanged);
    EXPECT_EQ(back.bytes, old);
    EXPECT_EQ(back.rounded, 0u);
  }
  {
    std::vector<Rgb> edited = unchanged;
    // Exact widenings of 10, 20 and 30 land in entry 9 at bytes 27 to 29, with nothing rounded.
    edited[9] = {widenVga(10), widenVga(20), widenVga(30)};
    edited[12] = {widenVga(1), 129, widenVga(2)};  // 129 is no VGA value's widening
    PaletteBytes back = paletteBytesFor(old, edited);
    Bytes expected = old;
    expected[27] = 10, expected[28] = 20, expected[29] = 30;
    // Green 129 lies between the widenings of 31 (125) and 32 (130), so it becomes 32. That is the
    // only rounded value, and it is in entry 12.
    expected[36] = 1, expected[37] = 32, expected[38] = 2;
    EXPECT_EQ(back.bytes, expected);
    EXPECT_EQ(back.rounded, 1u);
    EXPECT_EQ(back.firstRounded, 12u);
  }
  {
    // An editor's palette cut short after its used entries: the rest stay.
    std::vector<Rgb> shorter(unchanged.begin(), unchanged.begin() + 4);
    // White narrows to 63 in a palette whose brightest value is 63. Entries 4 to 255 are absent
    // from `shorter` and keep their old bytes.
    shorter[0] = {255, 255, 255};
    Bytes expected = old;
    expected[0] = expected[1] = expected[2] = 63;
    EXPECT_EQ(paletteBytesFor(old, shorter).bytes, expected);
  }
}

TEST(OwnPalette, PaletteBrightestAt64KeepsItsBytes) {
  const Bytes old = test_palettes::makeBlock(test_palettes::Kind::brightAt64, 4).bytes;
  const Palette colours = ownPaletteColours(old);
  // A palette that reaches 64 widens and narrows with brightest 64 each way, so its bytes come
  // back unchanged.
  EXPECT_EQ(paletteBytesFor(old, std::vector<Rgb>(colours.begin(), colours.end())).bytes, old);
}

// A picture as an editor saves it: indexed with `palette`, or (no palette) RGB of `colours`.
struct Saved {
  std::uint32_t width = 0, height = 0;
  Bytes rgba;
  std::vector<Rgb> palette;
  Bytes indices;

  // Colours each pixel through the editor's palette when there is one, else through `colours`. It
  // keeps the indices only when a palette is present, as indexed pictures carry them.
  Saved(std::uint32_t w, std::uint32_t h, const Bytes& pixels, const Palette& colours, std::vector<Rgb> entries)
      : width(w), height(h), palette(std::move(entries)) {
    for (const std::uint8_t index : pixels) {
      const Rgb colour = palette.empty() ? colours[index] : palette[index];
      rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    }
    if (!palette.empty()) indices = pixels;
  }
  PictureData data() const { return {width, height, rgba, palette, indices}; }
};

TEST(OwnPalette, EditedPictureGivesPixelsAndPaletteBack) {
  const Bytes pixels = screenPixels(32, 8), palette = vgaPalette();
  const PictureSize size{32, 8, 0, SizeSource::guess};
  const Palette colours = ownPaletteColours(palette);
  for (const PalettePlace place : {PalettePlace::end, PalettePlace::start}) {
    const Bytes raw = place == PalettePlace::end ? joined(pixels, palette) : joined(palette, pixels);
    std::vector<Rgb> recoloured(colours.begin(), colours.end());
    // The entry pixel 0 uses gets exact widenings, so its bytes must become 40, 0 and 63 with no
    // rounding.
    recoloured[pixels[0]] = {widenVga(40), widenVga(0), widenVga(63)};
    const RawFromPicture made = rawFromOwnPalettePicture(Saved(32, 8, pixels, colours, recoloured).data(), size, raw, place);
    ASSERT_TRUE(made.raw) << made.refusal;
    Bytes expected = raw;
    // The entry's first byte is after the 256 pixel bytes at the end, or from 0 at the start, plus
    // three bytes per entry.
    const std::size_t at = (place == PalettePlace::end ? pixels.size() : 0) + 3 * std::size_t{pixels[0]};
    expected[at] = 40, expected[at + 1] = 0, expected[at + 2] = 63;
    EXPECT_EQ(*made.raw, expected);
    EXPECT_TRUE(made.tookIndices);

    // Saved as RGB: the palette stays; a changed pixel takes its colour's index.
    Saved rgb(32, 8, pixels, colours, {});
    // Finds the first entry unlike pixel 1's colour. Every entry before it has pixel 1's colour,
    // so it is also the lowest index of its own colour, which is the index that colour is expected
    // to map back to.
    const auto other = static_cast<std::size_t>(std::ranges::find_if(colours, [&](Rgb colour) {
                                                  return colour != colours[pixels[1]];
                                                }) - colours.begin());
    // Bytes 4 to 6 of the RGBA data are pixel 1's red, green and blue.
    rgb.rgba[4] = colours[other].r, rgb.rgba[5] = colours[other].g, rgb.rgba[6] = colours[other].b;
    const RawFromPicture mapped = rawFromOwnPalettePicture(rgb.data(), size, raw, place);
    ASSERT_TRUE(mapped.raw) << mapped.refusal;
    Bytes remapped = raw;
    // Pixel 1 is byte 1 of the pixels, which sits after the 768 palette bytes when the palette is
    // at the start.
    remapped[(place == PalettePlace::start ? palette.size() : 0) + 1] = static_cast<std::uint8_t>(other);
    EXPECT_EQ(*mapped.raw, remapped);
  }
}

TEST(OwnPalette, PictureOfAnotherSizeOrTooShortARawIsRefused) {
  const Bytes pixels = screenPixels(32, 8), palette = vgaPalette();
  const Palette colours = ownPaletteColours(palette);
  const std::vector<Rgb> entries(colours.begin(), colours.end());
  // 64 x 4 has the same 256 pixels as the 32 x 8 picture but another shape, and the refusal is
  // expected to name the picture's 32 x 8.
  const RawFromPicture wider = rawFromOwnPalettePicture(Saved(32, 8, pixels, colours, entries).data(),
                                                        {64, 4, 0, SizeSource::given}, joined(pixels, palette),
                                                        PalettePlace::end);
  EXPECT_FALSE(wider.raw);
  EXPECT_NE(wider.refusal.find("32 x 8"), std::string::npos) << wider.refusal;
  const RawFromPicture shortRaw =
      rawFromOwnPalettePicture(Saved(32, 8, pixels, colours, entries).data(), {32, 8, 0, SizeSource::guess},
                               Bytes(pixels.begin(), pixels.begin() + 200), PalettePlace::end);
  EXPECT_FALSE(shortRaw.raw);
  EXPECT_NE(shortRaw.refusal.find("too few for a palette"), std::string::npos) << shortRaw.refusal;
}

}  // namespace
}  // namespace uakm::pictures
