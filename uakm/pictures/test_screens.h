// Generated 8-bit indexed pictures like a DOS game's screens and sprite
// sheets, for the tests of the width finder and the picture conversions:
// gradients, dithered shading, sprites on one transparent index, rows of
// glyphs, grainy photo-like areas, and screens that mix them, also in
// shifted colours (a picture drawn with another part of the palette, its
// ramps wrapping past 255 to 0). The same arguments give the same bytes on
// every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uakm::pictures::test_screens {

enum class Kind { gradient, verticalGradient, dither, sprites, glyphs, grain, screen, shiftedScreen };

struct Screen {
  std::string name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height indices, row by row
};

Screen makeScreen(Kind kind, std::uint32_t width, std::uint32_t height, std::uint32_t seed);

// Every kind at widths from 64 to 640 and game-like heights.
std::vector<Screen> gameLikeSet();

}  // namespace uakm::pictures::test_screens
