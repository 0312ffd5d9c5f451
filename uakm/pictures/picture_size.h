// The width and height of the picture that a RAW file's bytes are shown as,
// and how they were found.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uakm/pictures/width_guess.h"

namespace uakm::pictures {

enum class SizeSource { header, guess, given };

// "header", "guess", "given": the words the manifest and the listing use.
std::string_view sizeSourceName(SizeSource source);
std::optional<SizeSource> sizeSourceFromName(std::string_view name);

// `width * height` pixels, of which the last `padding` (all in the last
// row) are no bytes of the RAW file: they are index 0 in the picture and
// dropped on the way back.
struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t padding = 0;
  SizeSource source = SizeSource::guess;

  std::uint64_t pixelCount() const { return std::uint64_t{width} * height; }
  std::uint64_t rawSize() const { return pixelCount() - padding; }
  bool operator==(const PictureSize&) const = default;
};

// "320 x 200 (header)", as the listing shows it.
std::string sizeText(const PictureSize& size);

// Guessed widths lie in this range; a size that none of them divides gets
// a padded last row.
inline constexpr std::uint32_t kNarrowestGuess = 8;
inline constexpr std::uint32_t kWidestGuess = 4096;
// Nor is a width guessed whose picture would be taller than a PNG may be.
inline constexpr std::uint32_t kTallestGuess = 16384;  // the most a PNG of ours may have on a side

// The DBE header's hint: the first two neighbouring 16-bit little-endian
// values among its bytes 2 to 15 (at offsets 2 and 4, 4 and 6, ... 12 and
// 14) whose product is `rawSize` and neither of which is beyond what a PNG
// may hold; the first is the width, the second the height. None when the
// header is shorter than 16 bytes or no pair fits.
std::optional<PictureSize> sizeFromHeader(std::span<const std::uint8_t> header, std::uint64_t rawSize);

// A width chosen for the picture (0 is taken as 1): as many rows as the
// bytes fill, the last one padded.
PictureSize sizeForWidth(std::uint32_t width, std::uint64_t rawSize, SizeSource source = SizeSource::given);

// Whether `rawSize` bytes fill a picture without padding: the DBE header's
// hint fits them, or a width that a guess may take divides them.
bool fillsAPicture(std::uint64_t rawSize, std::span<const std::uint8_t> dbeHeader = {});

// From the pixels alone. Among the widths from 8 to 4096 that divide the
// size and leave at least two rows and at most kTallestGuess, the guess of
// `guessWidth`. When there is none: a size below 16 is one row of its own
// length (an empty RAW file a single padding pixel), any other the guess
// among the common screen widths of at most half the size that leave at
// most kTallestGuess rows, with the last row padded.
PictureSize guessSize(std::span<const std::uint8_t> raw);

// The best `count` widths the guess weighs for `raw`, best first (the first
// is guessSize's width), with their scores; fewer when fewer are weighed,
// none for a RAW below 16 bytes that no width divides.
std::vector<WidthCandidate> widthCandidates(std::span<const std::uint8_t> raw, std::size_t count = 5);

// In order: the given width (when there is one and it is not 0), the DBE
// header's hint (when a header is given), the guess.
PictureSize findPictureSize(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader = {},
                            std::optional<std::uint32_t> givenWidth = std::nullopt);

}  // namespace uakm::pictures
