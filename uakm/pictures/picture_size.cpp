/*
 * Finds the width and height a RAW file's bytes are shown at: a given width first, then the DBE
 * header's hint, then a guess from the pixels. The guess lets guessWidth choose among widths that
 * divide the size exactly. Only when none does, it falls back to one row for tiny files or to the
 * common screen widths with a padded last row. widthCandidates ranks from the same two lists in
 * the same order. sizeForWidth turns any width into rows and padding, and the source names
 * round-trip through one table.
 */
#include "uakm/pictures/picture_size.h"

#include <algorithm>
#include <array>
#include <vector>

#include "formats/dbe_header.h"
#include "formats/little_endian.h"
#include "uakm/pictures/width_guess.h"

namespace uakm::pictures {

namespace {

// Indexed by the enum's value, so its order must match SizeSource's.
constexpr std::array<std::string_view, 3> kSourceNames = {"header", "guess", "given"};
// Files shorter than this that no width divides become a single row instead of taking a common
// width.
constexpr std::uint64_t kOneRowBelow = 16;

// Takes exact divisors from kNarrowestGuess to kWidestGuess, at most half the size so there are at
// least two rows, and no taller than kTallestGuess. For 160000 bytes, 8 is left out (20000 rows)
// and 16 is kept (10000 rows).
std::vector<std::uint32_t> dividingWidths(std::uint64_t size) {
  std::vector<std::uint32_t> widths;
  for (std::uint32_t width = kNarrowestGuess; width <= kWidestGuess && width <= size / 2; ++width) {
    if (size % width == 0 && size / width <= kTallestGuess) widths.push_back(width);
  }
  return widths;
}

// Of at most half the size, and no taller than a guess may be.
std::vector<std::uint32_t> commonWidthsFor(std::uint64_t size) {
  std::vector<std::uint32_t> widths;
  for (std::uint32_t width : kCommonWidths) {
    // Rows are rounded up, because these widths need not divide the size.
    if (width <= size / 2 && (size + width - 1) / width <= kTallestGuess) widths.push_back(width);
  }
  return widths;
}

}  // namespace

std::string_view sizeSourceName(SizeSource source) { return kSourceNames[static_cast<std::size_t>(source)]; }

std::optional<SizeSource> sizeSourceFromName(std::string_view name) {
  for (std::size_t i = 0; i < kSourceNames.size(); ++i) {
    // Exact, case-sensitive match; an unknown name gives none.
    if (kSourceNames[i] == name) return static_cast<SizeSource>(i);
  }
  return std::nullopt;
}

std::string sizeText(const PictureSize& size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height) + " (" +
         std::string(sizeSourceName(size.source)) + ")";
}

std::optional<PictureSize> sizeFromHeader(std::span<const std::uint8_t> header, std::uint64_t rawSize) {
  if (header.size() < formats::kDbeHeaderSize || rawSize == 0) return std::nullopt;
  // Even offsets starting at 2; the last pair is at 12 and 14 and ends at byte 15.
  for (std::size_t offset = 2; offset + 4 <= formats::kDbeHeaderSize; offset += 2) {
    const std::uint32_t width = formats::littleEndian16(&header[offset]);
    const std::uint32_t height = formats::littleEndian16(&header[offset + 2]);
    // A pair that no PNG could show is passed over, as a guess would be.
    const bool fitsAPng = width <= kTallestGuess && height <= kTallestGuess;
    // The product is taken in 64 bits, so two 16-bit values cannot overflow it. Since an empty RAW
    // was turned away above, a 0 side never matches.
    if (std::uint64_t{width} * height == rawSize && fitsAPng) return PictureSize{width, height, 0, SizeSource::header};
  }
  return std::nullopt;
}

PictureSize sizeForWidth(std::uint32_t width, std::uint64_t rawSize, SizeSource source) {
  // Width 0 becomes 1, so the division below never divides by zero.
  width = std::max(width, 1u);
  // An empty RAW still gets one row of padding: width 16 gives 16 x 1 with padding 16. For 64003
  // bytes at width 320 there are 201 rows and padding 64320 - 64003 = 317.
  const std::uint64_t rows = rawSize == 0 ? 1 : (rawSize + width - 1) / width;
  const auto height = static_cast<std::uint32_t>(rows);
  return {width, height, static_cast<std::uint32_t>(rows * width - rawSize), source};
}

bool fillsAPicture(std::uint64_t rawSize, std::span<const std::uint8_t> dbeHeader) {
  return sizeFromHeader(dbeHeader, rawSize) || !dividingWidths(rawSize).empty();
}

PictureSize guessSize(std::span<const std::uint8_t> raw) {
  const std::uint64_t size = raw.size();
  // A 0 from guessWidth counts as no width and falls through.
  if (const std::uint32_t width = guessWidth(raw, dividingWidths(size))) return sizeForWidth(width, size, SizeSource::guess);
  // An empty RAW becomes one pixel wide, and that pixel is padding.
  if (size < kOneRowBelow) return sizeForWidth(size == 0 ? 1 : static_cast<std::uint32_t>(size), size, SizeSource::guess);
  // sizeForWidth turns a 0 width here into 1.
  return sizeForWidth(guessWidth(raw, commonWidthsFor(size)), size, SizeSource::guess);
}

std::vector<WidthCandidate> widthCandidates(std::span<const std::uint8_t> raw, std::size_t count) {
  const std::uint64_t size = raw.size();
  std::vector<WidthCandidate> best = rankWidths(raw, dividingWidths(size), count);
  // Mirrors guessSize: common widths are ranked only when no width divides and the file is at
  // least kOneRowBelow bytes; below that, the empty list stands for the one-row case.
  if (!best.empty() || size < kOneRowBelow) return best;
  return rankWidths(raw, commonWidthsFor(size), count);
}

PictureSize findPictureSize(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader,
                            std::optional<std::uint32_t> givenWidth) {
  // A given width wins unless it is 0, which falls through to the header.
  if (givenWidth && *givenWidth != 0) return sizeForWidth(*givenWidth, raw.size(), SizeSource::given);
  if (const auto hinted = sizeFromHeader(dbeHeader, raw.size())) return *hinted;
  return guessSize(raw);
}

}  // namespace uakm::pictures
