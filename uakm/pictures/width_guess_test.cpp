#include "uakm/pictures/width_guess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

#include "uakm/pictures/picture_size.h"
#include "uakm/pictures/test_screens.h"

namespace uakm::pictures {
namespace {

using test_screens::Kind;

// A measure of the guess, not a fixed answer: the share of generated
// screens whose width it finds, printed, and held to at least 90 %.
TEST(WidthGuess, FindsTheWidthOfMostGameLikeScreens) {
  const auto screens = test_screens::gameLikeSet();
  std::size_t right = 0;
  std::string misses;
  for (const auto& screen : screens) {
    const PictureSize found = guessSize(screen.pixels);
    if (found.width == screen.width && found.height == screen.height && found.padding == 0) {
      ++right;
    } else {
      misses += "  " + screen.name + " taken as " + std::to_string(found.width) + " wide\n";
    }
  }
  const double rate = static_cast<double>(right) / static_cast<double>(screens.size());
  std::printf("width guess: %zu of %zu screens right (%.1f %%)\n%s", right, screens.size(), 100 * rate, misses.c_str());
  EXPECT_GE(rate, 0.90);
}

// Rows of one colour each look alike at every width: the shape of a screen
// decides, a common width first.
TEST(WidthGuess, GivesFlatRowsTheShapeOfAScreen) {
  struct Case {
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{320, 200}, Case{640, 480}, Case{64, 48}, Case{400, 300}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const auto gradient = test_screens::makeScreen(Kind::verticalGradient, c.width, c.height, 7);
    EXPECT_EQ(guessSize(gradient.pixels).width, c.width);
    const std::vector<std::uint8_t> flat(c.width * c.height, 9);
    EXPECT_EQ(guessSize(flat).width, c.width);
  }
}

// A size of w * (w - 1) or w * (w + 1) pixels divides by both widths, whose
// rows below lie only one pixel apart: the pixel straight below decides. (A
// gradient that runs along a diagonal looks the same at both widths.)
TEST(WidthGuess, TellsApartWidthsOneApart) {
  struct Case {
    Kind kind;
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{Kind::sprites, 100, 99}, Case{Kind::grain, 128, 129}, Case{Kind::grain, 64, 65},
                        Case{Kind::glyphs, 200, 199}, Case{Kind::dither, 160, 161}, Case{Kind::screen, 256, 257}}) {
    const auto screen = test_screens::makeScreen(c.kind, c.width, c.height, c.width);
    SCOPED_TRACE(screen.name);
    EXPECT_EQ(guessSize(screen.pixels).width, c.width);
  }
}

TEST(WidthGuess, PassesOverWidthsThePixelsCannotHave) {
  const auto screen = test_screens::makeScreen(Kind::glyphs, 64, 40, 3);
  const std::vector<std::uint32_t> impossible = {0, 1, 64 * 40 - 1, 64 * 40, 100000};
  EXPECT_EQ(guessWidth(screen.pixels, impossible), 0u);
  std::vector<std::uint32_t> withOne = impossible;
  withOne.push_back(64);
  withOne.push_back(32);
  EXPECT_EQ(guessWidth(screen.pixels, withOne), 64u);
  EXPECT_EQ(guessWidth(screen.pixels, {}), 0u);
}

}  // namespace
}  // namespace uakm::pictures
