#include "uakm/pictures/width_guess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace uakm::pictures {

namespace {

constexpr std::size_t kRun = 64;
// Every candidate is scored on a first sample; the few best of them again
// on a sample about thirty times as large (all of a 320 x 200 screen),
// which decides.
constexpr std::size_t kFirstRuns = 32;
constexpr std::size_t kFinalRuns = 1000;
constexpr std::size_t kFinalists = 6;
// Below this share of differing horizontal neighbours the rows are taken
// as flat: they say nothing of the width.
constexpr double kFlatRows = 0.02;
// Indices are no magnitudes: beyond this, two of them are just different,
// and a ramp that wraps from 255 to 0 weighs no more than any edge.
constexpr std::uint8_t kDifferent = 96;
// What taking a diagonal neighbour for the pixel below costs: enough that
// of two widths one apart the right one wins, too little to let dithering
// whose rows alternate favour twice the width.
constexpr std::uint8_t kDiagonalCost = 2;

inline std::uint8_t distance(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(std::max(a, b) - std::min(a, b));
}

// Calls `visit(first, count)` for `runs` runs of pixel positions spread
// evenly over the first `positions`: all of them in a small picture.
template <typename Visit>
void forEachRun(std::size_t positions, std::size_t runs, Visit visit) {
  if (positions <= kRun * runs) {
    visit(std::size_t{0}, positions);
    return;
  }
  for (std::size_t run = 0; run < runs; ++run) visit(run * (positions - kRun) / (runs - 1), kRun);
}

// The mean misfit of each pixel against the row below it at width `width`:
// its distance to the pixel below, or to the nearer one below-left or
// below-right plus kDiagonalCost, capped at kDifferent. Written so that the
// compiler can do many pixels at once.
double rowMisfit(std::span<const std::uint8_t> pixels, std::size_t width, std::size_t runs) {
  const std::uint8_t* p = pixels.data();
  const std::size_t positions = pixels.size() - width - 1;
  std::uint64_t total = 0, count = 0;
  forEachRun(positions, runs, [&](std::size_t first, std::size_t length) {
    const std::uint8_t* row = p + first;
    const std::uint8_t* belowLeft = row + width - 1;
    const std::uint8_t* below = row + width;
    const std::uint8_t* belowRight = row + width + 1;
    // At most kRun * runs pixels of at most kDifferent each: no overflow.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint8_t diagonal =
          std::min({distance(row[i], belowLeft[i]), distance(row[i], belowRight[i]), kDifferent});
      sum += std::min({distance(row[i], below[i]), static_cast<std::uint8_t>(diagonal + kDiagonalCost), kDifferent});
    }
    total += sum;
    count += length;
  });
  return static_cast<double>(total) / static_cast<double>(count);
}

bool rowsAreFlat(std::span<const std::uint8_t> pixels) {
  const std::uint8_t* p = pixels.data();
  std::uint64_t differing = 0, count = 0;
  forEachRun(pixels.size() - 1, kFinalRuns, [&](std::size_t first, std::size_t length) {
    for (std::size_t i = first; i < first + length; ++i) differing += p[i] != p[i + 1];
    count += length;
  });
  return static_cast<double>(differing) < kFlatRows * static_cast<double>(count);
}

bool isCommonWidth(std::uint32_t width) { return std::ranges::find(kCommonWidths, width) != std::end(kCommonWidths); }

// How far a width's shape lies from a screen's; lower is better.
double screenShapeDistance(std::uint32_t width, std::size_t size) {
  const double height = std::ceil(static_cast<double>(size) / width);
  const double shape = std::log(width / height);
  const double distance = std::min(std::fabs(shape - std::log(4.0 / 3.0)), std::fabs(shape - std::log(16.0 / 10.0)));
  return distance - (isCommonWidth(width) ? 0.1 : 0.0);
}

// The `count` lowest-scoring of `candidates`, ties going to the smaller width.
template <typename Score>
std::vector<WidthCandidate> lowestScoring(std::span<const std::uint32_t> candidates, std::size_t count, Score score) {
  std::vector<WidthCandidate> scored;
  for (std::uint32_t width : candidates) scored.push_back({width, score(width)});
  const std::size_t kept = std::min(count, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(kept), scored.end(),
                    [](const WidthCandidate& a, const WidthCandidate& b) {
                      return a.score < b.score || (a.score == b.score && a.width < b.width);
                    });
  scored.resize(kept);
  return scored;
}

}  // namespace

std::vector<WidthCandidate> rankWidths(std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> offered,
                                       std::size_t count) {
  std::vector<std::uint32_t> candidates;
  for (std::uint32_t width : offered) {
    if (width >= 2 && width + 2 <= pixels.size()) candidates.push_back(width);
  }
  if (candidates.empty() || count == 0) return {};
  if (rowsAreFlat(pixels)) {
    return lowestScoring(candidates, count,
                         [&](std::uint32_t width) { return screenShapeDistance(width, pixels.size()); });
  }
  const std::vector<WidthCandidate> first = lowestScoring(
      candidates, std::max(count, kFinalists), [&](std::uint32_t width) { return rowMisfit(pixels, width, kFirstRuns); });
  std::vector<std::uint32_t> finalists;
  for (const WidthCandidate& candidate : first) finalists.push_back(candidate.width);
  return lowestScoring(finalists, count, [&](std::uint32_t width) { return rowMisfit(pixels, width, kFinalRuns); });
}

std::uint32_t guessWidth(std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> offered) {
  const std::vector<WidthCandidate> best = rankWidths(pixels, offered, 1);
  return best.empty() ? 0 : best.front().width;
}

}  // namespace uakm::pictures
