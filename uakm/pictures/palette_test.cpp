/*
 * Tests the palette helpers: the grey ramp, padding a short colour list with black, the 6-bit VGA
 * widening and its inverse on both the 63 and 64 scales, the hex text of a whole palette, and the
 * hex of one colour.
 */
#include "uakm/pictures/palette.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace uakm::pictures {
namespace {

// Each entry differs from its neighbours in every channel, so swapped channels or entries show up.
// The casts wrap i * 7 and i * i modulo 256, so entry 1 is (7, 254, 1).
Palette varied() {
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * i)};
  }
  return palette;
}

TEST(Palette, GreyRampMakesIndexIGreyI) {
  const Palette ramp = greyRamp();
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    const auto grey = static_cast<std::uint8_t>(i);
    EXPECT_EQ(ramp[i], (Rgb{grey, grey, grey}));
  }
}

TEST(Palette, PadsFewColoursWithBlack) {
  const std::vector<Rgb> three = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const Palette palette = paddedPalette(three);
  EXPECT_EQ(palette[2], (Rgb{7, 8, 9}));
  for (std::size_t i = 3; i < palette.size(); ++i) EXPECT_EQ(palette[i], (Rgb{0, 0, 0}));
}

TEST(Palette, VgaValuesComeBackFromTheirWidening) {
  // For both scales, widening then narrowing gives back every VGA value from 0 up to the
  // brightest, and the brightest widens to 255.
  for (const std::uint8_t brightest : {63, 64}) {
    EXPECT_EQ(widenVga(brightest, brightest), 255);
    for (int value = 0; value <= brightest; ++value) {
      const auto vga = static_cast<std::uint8_t>(value);
      EXPECT_EQ(narrowToVga(widenVga(vga, brightest), brightest), vga) << value << " of " << int{brightest};
    }
  }
  EXPECT_EQ(widenVga(32), 130);
  // 129 lies between the widenings of 31 (126) and 32 (130): 32 is nearer.
  EXPECT_EQ(narrowToVga(129), 32);
  EXPECT_EQ(narrowToVga(127), 31);
}

TEST(Palette, TravelsThroughHexUnchanged) {
  for (const Palette& palette : {varied(), greyRamp(), paddedPalette({})}) {
    const std::string text = paletteToHex(palette);
    // 256 colours of three channels at two hex digits each make 1536 characters.
    ASSERT_EQ(text.size(), 1536u);
    EXPECT_EQ(paletteFromHex(text), palette);
  }
  const std::string text = paletteToHex(varied());
  // Entries 0 and 1 of varied(), (0, 255, 0) and (7, 254, 1), are written as lowercase pairs with
  // nothing between them.
  EXPECT_EQ(text.substr(0, 12), "00ff00" "07fe01");
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(paletteFromHex(upper), varied());
}

TEST(Palette, RefusesHexOfAnotherLengthOrWithOtherCharacters) {
  const std::string text = paletteToHex(varied());
  std::string badDigit = text, spaced = text;
  badDigit[1535] = 'g';
  spaced[0] = ' ';
  // Each of these is refused: one character short, one too many, empty, a non-hex last digit, or a
  // space in place of the first digit.
  for (const std::string& bad : {text.substr(1), text + "0", std::string(), badDigit, spaced}) {
    EXPECT_FALSE(paletteFromHex(bad)) << bad.size();
  }
}

TEST(Palette, WritesAColourAsHex) {
  EXPECT_EQ(colourText({255, 0, 171}), "#ff00ab");
  EXPECT_EQ(colourText({0, 16, 1}), "#001001");
}

}  // namespace
}  // namespace uakm::pictures
