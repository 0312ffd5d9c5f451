// Finds the width of a headerless 8-bit picture from its pixels alone.
//
// At the right width each pixel lies above its own neighbour in the next
// row, so the picture, read with that width, changes least from one row to
// the next. Every candidate width is scored by how far the index of each
// pixel lies from the one below it, plus twice its distance to the nearest
// of the three pixels below it (below-left, below and below-right), which
// forgives the one-pixel shifts of dithered shading. The lowest mean wins,
// ties going to the smallest width. Large pictures are sampled: runs of 64
// pixels spread evenly over the whole picture; 32 runs pick the six best
// candidates, and 192 runs choose among them.
//
// A picture whose rows are nearly all of one colour (a vertical gradient, a
// flat fill) looks the same at every width; it gets the candidate whose
// shape is closest to a screen's (4:3 or 16:10), common screen widths
// preferred.
#pragma once

#include <cstdint>
#include <span>

namespace uakm::pictures {

// Widths that game screens and sprite sheets commonly have, the most
// common first.
inline constexpr std::uint32_t kCommonWidths[] = {320, 640, 256, 512, 64, 128, 160, 200, 800, 1024, 32, 16, 8};

// The best of `candidates`; those below 2 or above the number of pixels less
// 2 are passed over. 0 when none is left.
std::uint32_t guessWidth(std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> candidates);

}  // namespace uakm::pictures
