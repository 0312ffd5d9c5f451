/*
 * Tests how a picture's size is found. It covers the first fitting pair of the DBE header, sizes
 * for a given width with a padded last row, and the guess for tiny files, for sizes no width
 * divides and for pictures a PNG could not hold. It also checks the order given width, header,
 * guess, and the names of the sources.
 */
#include "uakm/pictures/picture_size.h"

#include <gtest/gtest.h>

#include <vector>

#include "uakm/pictures/test_screens.h"
#include "uakm/pictures/width_guess.h"

namespace uakm::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "DB", then seven 16-bit values at offsets 2, 4, ... 14.
Bytes dbeHeader(const std::vector<std::uint16_t>& values) {
  // 16 bytes, as sizeFromHeader needs. At most seven values are written, low byte first.
  Bytes header(16, 0);
  header[0] = 'D';
  header[1] = 'B';
  for (std::size_t i = 0; i < values.size() && i < 7; ++i) {
    header.at(2 + 2 * i) = static_cast<std::uint8_t>(values[i]);
    header.at(3 + 2 * i) = static_cast<std::uint8_t>(values[i] >> 8);
  }
  return header;
}

TEST(PictureSize, TakesTheFirstFittingPairOfTheHeader) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> values;
    std::uint64_t rawSize;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> expected;
  };
  // Worked pairs: (9, 100) gives 900 before (100, 64) gives 6400. (5, 40) gives 200 before (40,
  // 30) gives 1200. (20000, 1) multiplies to 20000 but is over kTallestGuess, so (100, 200) is
  // taken. 10 and 20 shifted by 8 would pair only at the odd offset 3.
  const std::vector<Case> cases = {
      {"at offsets 2 and 4", {320, 200, 7, 9}, 64000, {{320, 200}}},
      {"at offsets 12 and 14", {1, 2, 3, 4, 5, 640, 480}, 307200, {{640, 480}}},
      {"the first of two fitting pairs", {9, 100, 64, 7, 0, 64, 100}, 6400, {{100, 64}}},
      {"a pair overlapping one that does not fit", {5, 40, 30}, 1200, {{40, 30}}},
      {"height first when so written", {200, 320}, 64000, {{200, 320}}},
      {"no fitting pair", {320, 201, 199, 320}, 64000, std::nullopt},
      {"odd offsets do not count", {10 << 8, 20 << 8}, 10 * 20, std::nullopt},
      {"nothing for an empty RAW", {0, 0, 0}, 0, std::nullopt},
      {"a side no PNG can hold", {1, 20000}, 20000, std::nullopt},
      {"passed over for a later pair", {20000, 1, 100, 200}, 20000, {{100, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = sizeFromHeader(dbeHeader(c.values), c.rawSize);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_EQ(*found, (PictureSize{c.expected->first, c.expected->second, 0, SizeSource::header}));
  }
  const Bytes header = dbeHeader({320, 200});
  EXPECT_TRUE(sizeFromHeader(header, 64000));
  // Fifteen bytes are too few, even though the hint fits.
  EXPECT_FALSE(sizeFromHeader(std::span(header).first(15), 64000));
}

// Every hinted screen of the set gets its exact size, at whichever offset
// its hint sits, the guess notwithstanding.
TEST(PictureSize, KeepsEveryHintExactly) {
  std::size_t offsetChoice = 0;
  for (const auto& screen : test_screens::gameLikeSet()) {
    SCOPED_TRACE(screen.name);
    std::vector<std::uint16_t> values(7, 0);
    // Cycles the hint over value slots 0 to 5 (offsets 2 to 12), so the pair's second value still
    // fits within slot 6.
    const std::size_t at = offsetChoice++ % 6;
    values[at] = static_cast<std::uint16_t>(screen.width);
    values[at + 1] = static_cast<std::uint16_t>(screen.height);
    const PictureSize found = findPictureSize(screen.pixels, dbeHeader(values));
    EXPECT_EQ(found, (PictureSize{screen.width, screen.height, 0, SizeSource::header}));
  }
}

TEST(PictureSize, PadsTheLastRowOfAGivenWidth) {
  struct Case {
    std::uint32_t width;
    std::uint64_t rawSize;
    PictureSize expected;
  };
  // 64003 bytes at width 320 need 201 rows, 64320 pixels and padding 317. 0 bytes still give one
  // row of padding, and width 0 becomes 1.
  const std::vector<Case> cases = {
      {320, 64000, {320, 200, 0, SizeSource::given}},
      {320, 64003, {320, 201, 317, SizeSource::given}},
      {1000, 10, {1000, 1, 990, SizeSource::given}},
      {1, 5, {1, 5, 0, SizeSource::given}},
      {16, 0, {16, 1, 16, SizeSource::given}},
      {0, 3, {1, 3, 0, SizeSource::given}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(sizeForWidth(c.width, c.rawSize), c.expected);
  }
}

TEST(PictureSize, GivesTinyFilesOneRow) {
  // Below 16, no width of at least 8 fits twice, so each size is one row of its own length; 0
  // bytes become one padding pixel.
  for (std::size_t size : {0u, 1u, 7u, 13u, 15u}) {
    SCOPED_TRACE(size);
    const PictureSize found = guessSize(Bytes(size, 3));
    EXPECT_EQ(found.height, 1u);
    EXPECT_EQ(found.width, std::max<std::size_t>(size, 1));
    EXPECT_EQ(found.rawSize(), size);
  }
}

// Like dividingWidths, without the height limit.
bool anyWidthDivides(std::size_t size) {
  for (std::size_t width = kNarrowestGuess; width <= kWidestGuess && width <= size / 2; ++width) {
    if (size % width == 0) return true;
  }
  return false;
}

// A screen with a few bytes after it that leave no width from 8 to 4096
// dividing the size: it keeps its width, and the last row is padded.
TEST(PictureSize, PadsASizeThatNoWidthDivides) {
  for (std::uint32_t width : {320u, 640u, 256u}) {
    auto screen = test_screens::makeScreen(test_screens::Kind::screen, width, width * 5 / 8, width);
    // Appends bytes one at a time until the size has no divisor from 8 to 4096 that leaves two
    // rows.
    do screen.pixels.push_back(static_cast<std::uint8_t>(screen.pixels.size()));
    while (anyWidthDivides(screen.pixels.size()));
    SCOPED_TRACE(screen.pixels.size());
    const PictureSize found = guessSize(screen.pixels);
    EXPECT_EQ(found.width, width);
    EXPECT_EQ(found.rawSize(), screen.pixels.size());
    // The padding stays within the last row.
    EXPECT_LT(found.padding, found.width);
    EXPECT_EQ(found.source, SizeSource::guess);
  }
}

// Rows of 8 repeating pixels fit every multiple of 8 alike; the narrowest
// guess is the narrowest whose picture a PNG can hold.
TEST(PictureSize, GuessesNoPictureTallerThanAPngMayBe) {
  Bytes stripes(8 * 20000);
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<std::uint8_t>(i % 8 * 30);
  // Width 8 would give 20000 rows, over kTallestGuess, so 16 with 10000 rows is chosen.
  EXPECT_EQ(guessSize(stripes), (PictureSize{16, 10000, 0, SizeSource::guess}));
  stripes.push_back(1);  // 160001 = 7 x 22857.3: no width divides it, a common width is taken
  const PictureSize padded = guessSize(stripes);
  EXPECT_LE(padded.height, kTallestGuess);
  EXPECT_EQ(padded.rawSize(), stripes.size());
}

TEST(PictureSize, AHintNoPngCanHoldLeavesTheSizeToTheGuess) {
  // 160 x 125 is 20000 bytes, matching the hint's product. The hint's 20000 side is over
  // kTallestGuess, so the guess decides and finds 160.
  const auto screen = test_screens::makeScreen(test_screens::Kind::sprites, 160, 125, 28);
  const Bytes header = dbeHeader({1, 20000});
  EXPECT_EQ(findPictureSize(screen.pixels, header), guessSize(screen.pixels));
  EXPECT_EQ(findPictureSize(screen.pixels, header).source, SizeSource::guess);
  EXPECT_EQ(findPictureSize(screen.pixels, header).width, 160u);
}

TEST(PictureSize, PrefersTheGivenWidthThenTheHeaderThenTheGuess) {
  const auto screen = test_screens::makeScreen(test_screens::Kind::glyphs, 320, 200, 5);
  const Bytes header = dbeHeader({160, 400});
  // For these 64000 pixels: width 640 gives 100 rows, and width 0 is ignored. The hint 160 x 400
  // multiplies to 64000 and beats the guess. 1 x 2 fits nothing, which leaves the guess of 320 x
  // 200.
  EXPECT_EQ(findPictureSize(screen.pixels, header, 640), (PictureSize{640, 100, 0, SizeSource::given}));
  EXPECT_EQ(findPictureSize(screen.pixels, header, 0), (PictureSize{160, 400, 0, SizeSource::header}));
  EXPECT_EQ(findPictureSize(screen.pixels, header), (PictureSize{160, 400, 0, SizeSource::header}));
  EXPECT_EQ(findPictureSize(screen.pixels, dbeHeader({1, 2})), (PictureSize{320, 200, 0, SizeSource::guess}));
  EXPECT_EQ(findPictureSize(screen.pixels), (PictureSize{320, 200, 0, SizeSource::guess}));
}

TEST(PictureSize, NamesHowItWasFound) {
  for (SizeSource source : {SizeSource::header, SizeSource::guess, SizeSource::given}) {
    EXPECT_EQ(sizeSourceFromName(sizeSourceName(source)), source);
  }
  EXPECT_EQ(sizeSourceName(SizeSource::header), "header");
  EXPECT_EQ(sizeText({320, 200, 0, SizeSource::header}), "320 x 200 (header)");
  EXPECT_EQ(sizeText({64, 3, 5, SizeSource::given}), "64 x 3 (given)");
  EXPECT_EQ(sizeText({8, 1, 0, SizeSource::guess}), "8 x 1 (guess)");
  // Names are matched exactly: a capital letter or an empty string gives none.
  EXPECT_FALSE(sizeSourceFromName("Header"));
  EXPECT_FALSE(sizeSourceFromName(""));
}

}  // namespace
}  // namespace uakm::pictures
