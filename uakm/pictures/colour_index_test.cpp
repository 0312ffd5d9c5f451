/*
 * Checks ColourIndex::find against firstIndexOf, a plain linear search, on several palettes: the
 * grey ramp, palettes with many repeated colours, and an all-black padded palette. Hand-picked
 * colours check nearestIndex's choice and its tie-breaking.
 */
#include "uakm/pictures/colour_index.h"

#include <gtest/gtest.h>

#include <limits>

namespace uakm::pictures {
namespace {

// Colours from a few values, so that many entries share one.
Palette withDuplicates(std::uint32_t seed) {
  Palette palette;
  for (Rgb& colour : palette) {
    // A linear congruential step, wrapping at 32 bits, gives a reproducible sequence for each
    // seed.
    seed = seed * 1103515245u + 12345u;
    // Two bits per channel, times 85, give only 0, 85, 170 or 255. That makes 64 possible colours
    // across 256 entries, so many entries repeat.
    const auto pick = [&](int shift) { return static_cast<std::uint8_t>((seed >> shift & 3) * 85); };
    colour = {pick(16), pick(20), pick(24)};
  }
  return palette;
}

std::optional<std::uint8_t> firstIndexOf(const Palette& palette, Rgb colour) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] == colour) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

TEST(ColourIndex, FindsTheLowestIndexOfEachColour) {
  // paddedPalette({}) gives 256 black entries that all share one key, so black must be found at
  // index 0.
  for (const Palette& palette : {greyRamp(), withDuplicates(1), withDuplicates(2), paddedPalette({})}) {
    const ColourIndex index(palette);
    // The grid takes r in steps of 17, g in steps of 85 and b in steps of 5. It meets colours that
    // are in the palette and colours that are not, so both found indices and none are compared.
    for (int r = 0; r < 256; r += 17) {
      for (int g = 0; g < 256; g += 85) {
        for (int b = 0; b < 256; b += 5) {
          const Rgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
          EXPECT_EQ(index.find(colour), firstIndexOf(palette, colour));
        }
      }
    }
    for (const Rgb& colour : palette) EXPECT_EQ(index.find(colour), firstIndexOf(palette, colour));
  }
}

TEST(ColourIndex, TakesTheNearestColourAndTheLowestOfATie) {
  Palette palette = paddedPalette({});
  palette[0] = {0, 0, 0};
  palette[5] = {100, 100, 100};
  palette[7] = {110, 100, 100};
  palette[9] = {110, 100, 100};
  struct Case {
    Rgb colour;
    std::uint8_t expected;
  };
  // {104,100,100} is 16 from entry 5 and 36 from entry 7, so 5 wins. {105,...} is 25 from both,
  // and the lower index 5 wins. {106,...} goes to 7 rather than its twin 9. {255,255,255} is 69075
  // from entry 7 against 72075 from entry 5. {30,30,30} takes the first of the black entries.
  for (const Case& c : {Case{{104, 100, 100}, 5}, Case{{105, 100, 100}, 5}, Case{{106, 100, 100}, 7},
                        Case{{30, 30, 30}, 0}, Case{{255, 255, 255}, 7}}) {
    EXPECT_EQ(nearestIndex(palette, c.colour), c.expected) << colourText(c.colour);
  }
}

}  // namespace
}  // namespace uakm::pictures
