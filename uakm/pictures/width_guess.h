// Finds the width of a headerless 8-bit picture from its pixels alone.
//
// At the right width each pixel lies above its own neighbour in the next
// row, so the picture, read with that width, changes least from one row to
// the next. Every candidate width is scored by each pixel's distance to the
// pixel below it, or to the nearer of below-left and below-right plus a
// small cost, which forgives dithered shading whose rows alternate (there
// the pixel two rows down matches better than the one below, and would
// otherwise favour twice the width) yet keeps apart two widths one apart.
// Indices are no magnitudes, so a distance counts up to a cap: a colour
// ramp that wraps from 255 to 0 is one edge, not the worst of misfits. The
// lowest mean wins, ties going to the smallest width. Large pictures are
// sampled: runs of 64 pixels spread evenly over the whole picture; 32 runs
// pick the six best candidates, and 1000 runs (all of a 320 x 200 screen)
// choose among them.
//
// A picture whose rows are nearly all of one colour (a vertical gradient, a
// flat fill) looks the same at every width; it gets the candidate whose
// shape is closest to a screen's (4:3 or 16:10), common screen widths
// preferred.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace uakm::pictures {

// Widths that game screens and sprite sheets commonly have, the most
// common first.
inline constexpr std::uint32_t kCommonWidths[] = {320, 640, 256, 512, 64, 128, 160, 200, 800, 1024, 32, 16, 8};

// The best of `candidates`; those below 2 or above the number of pixels less
// 2 are passed over. 0 when none is left.
std::uint32_t guessWidth(std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> candidates);

// A width the guess weighed, and its score: the mean misfit of each pixel
// against the row below it (for flat rows, how far the shape lies from a
// screen's). Lower fits better; scores compare only within one picture.
struct WidthCandidate {
  std::uint32_t width = 0;
  double score = 0;
};

// The `count` best of `candidates` as guessWidth ranks them, best first:
// the first is guessWidth's answer.
std::vector<WidthCandidate> rankWidths(std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> candidates,
                                       std::size_t count);

}  // namespace uakm::pictures
