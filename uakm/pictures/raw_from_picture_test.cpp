/*
 * Tests rawFromPicture on a 4 x 2 picture over an 8-byte old RAW. Each input is built the way an
 * editor would save it. saved turns a list of indices into RGBA through a palette, and attaches
 * the palette and indices only for an indexed picture. entries cuts the palette down to its first
 * entries. The game palette has two red entries, so a test can tell whether an index came from the
 * picture's indices, from the old RAW or from the lowest matching colour.
 */
#include "uakm/pictures/raw_from_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace uakm::pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A palette with entries 3 and 4 both red, so an index is not told by its colour alone.
Palette gamePalette() {
  // greyRamp is taken as it is; only these three entries are overwritten.
  Palette palette = greyRamp();
  palette[3] = palette[4] = {255, 0, 0};
  palette[200] = {0, 0, 255};
  return palette;
}

// A picture as an editor would save it: each pixel's colour from `palette`,
// with alpha `alpha`, and the indices only when `indexed`.
struct Saved {
  std::uint32_t width = 0, height = 0;
  Bytes rgba;
  std::vector<Rgb> palette;
  Bytes indices;

  // The spans point into this Saved, so it must outlive the PictureData it returns.
  PictureData data() const { return {width, height, rgba, palette, indices}; }
};

Saved saved(std::uint32_t width, std::uint32_t height, const Bytes& indices, const std::vector<Rgb>& palette,
            bool indexed, std::uint8_t alpha = 255) {
  // rgba grows by one RGBA quad per index, so pixel n starts at byte 4 * n.
  Saved picture{width, height, {}, {}, {}};
  for (std::uint8_t index : indices) {
    const Rgb colour = palette[index];
    picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, alpha});
  }
  if (indexed) {
    picture.palette = palette;
    picture.indices = indices;
  }
  return picture;
}

std::vector<Rgb> entries(const Palette& palette, std::size_t count = kPaletteColours) {
  return {palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Alpha is left as saved.
void setPixel(Saved& picture, std::size_t pixel, Rgb colour) {
  picture.rgba[4 * pixel] = colour.r;
  picture.rgba[4 * pixel + 1] = colour.g;
  picture.rgba[4 * pixel + 2] = colour.b;
}

// The record's byte count must equal the 8 bytes of kOldRaw, or every test here would be refused
// by the length check.
const PictureSize kSize{4, 2, 0, SizeSource::guess};
// Pixels 0 and 3 hold red entry 3 and pixels 1 and 2 hold red entry 4, so a red pixel there shows
// which red the old RAW held.
const Bytes kOldRaw = {3, 4, 4, 3, 10, 200, 11, 12};

TEST(RawFromPicture, TakesTheIndicesOfThePaletteItWasGiven) {
  const Palette palette = gamePalette();
  const Bytes edited = {4, 3, 3, 4, 10, 200, 4, 3};  // reds swapped: only the indices tell
  // 201 entries still reach index 200, the highest one used. The cut palette is then a prefix of
  // the recorded one, and the indices are taken unchanged.
  for (std::size_t entriesKept : {std::size_t{256}, std::size_t{201}}) {
    SCOPED_TRACE(entriesKept);
    const Saved picture = saved(4, 2, edited, entries(palette, entriesKept), true);
    const RawFromPicture result = rawFromPicture(picture.data(), palette, kSize, kOldRaw);
    ASSERT_TRUE(result.raw) << result.refusal;
    EXPECT_TRUE(result.tookIndices);
    EXPECT_EQ(*result.raw, edited);
  }
}

// Red where the old RAW held 3 or 4 keeps that index; red painted anywhere
// else takes 3, the lowest red.
TEST(RawFromPicture, MapsOtherPicturesByColourKeepingDuplicateEntriesApart) {
  const Palette palette = gamePalette();
  const Bytes edited = {4, 3, 200, 3, 3, 200, 11, 4};
  // Pixels 0, 1 and 3 stay on their old red. Pixel 2 is blue over an old red and takes 200. Pixel
  // 4 is red over old 10 and pixel 7 is red over old 12, so both take 3, the lowest red.
  const Bytes expected = {3, 4, 200, 3, 3, 200, 11, 3};
  std::vector<Rgb> reordered = entries(palette);
  // Swapping 10 and 11 and renumbering 11 as 10 keeps every pixel's colour. The palette is then no
  // prefix of the recorded one, so the picture is mapped by colour.
  std::swap(reordered[10], reordered[11]);
  Bytes reorderedIndices = edited;
  for (std::uint8_t& index : reorderedIndices) index = index == 11 ? 10 : index;
  // The changed entry 1 is used by no pixel, yet it alone makes the palette differ. The
  // transparent case shows that alpha is ignored.
  const std::vector<std::pair<const char*, Saved>> pictures = {
      {"RGB", saved(4, 2, edited, entries(palette), false)},
      {"RGBA, all transparent", saved(4, 2, edited, entries(palette), false, 0)},
      {"palette reordered", saved(4, 2, reorderedIndices, reordered, true)},
      {"palette cut short and changed", saved(4, 2, edited, [&] { auto e = entries(palette, 201); e[1] = {1, 1, 2}; return e; }(), true)},
  };
  for (const auto& [what, picture] : pictures) {
    SCOPED_TRACE(what);
    const RawFromPicture result = rawFromPicture(picture.data(), palette, kSize, kOldRaw);
    ASSERT_TRUE(result.raw) << result.refusal;
    EXPECT_FALSE(result.tookIndices);
    EXPECT_EQ(*result.raw, expected);
    EXPECT_EQ(result.madeNearest, 0u);
  }
}

TEST(RawFromPicture, RefusesAColourInNoEntryNamingTheFirstPixel) {
  const Palette palette = gamePalette();
  Saved picture = saved(4, 2, kOldRaw, entries(palette), false);
  // Pixels are set in the order 6, 1, 7, but the refusal names pixel 1, the first in row order, at
  // (1 % 4, 1 / 4) = (1, 0).
  setPixel(picture, 6, {254, 1, 0});
  setPixel(picture, 1, {0, 0, 250});
  setPixel(picture, 7, {0, 0, 250});
  const RawFromPicture result = rawFromPicture(picture.data(), palette, kSize, kOldRaw);
  EXPECT_FALSE(result.raw);
  EXPECT_EQ(result.refusal,
            "the pixel at (1, 0) has the colour #0000fa, which is in no palette entry (3 pixels in all have colours "
            "in no entry)");
  ASSERT_TRUE(result.unknown);
  EXPECT_EQ(result.unknown->pixels, 3u);

  // With nearest, the two near-blue pixels take 200 and the test expects the near-red pixel 6 to
  // take 3. Every other pixel maps as before.
  const RawFromPicture nearest = rawFromPicture(picture.data(), palette, kSize, kOldRaw, true);
  ASSERT_TRUE(nearest.raw) << nearest.refusal;
  EXPECT_EQ(*nearest.raw, (Bytes{3, 200, 4, 3, 10, 200, 3, 200}));
  EXPECT_EQ(nearest.madeNearest, 3u);
}

TEST(RawFromPicture, RefusesAnotherSizeNamingBoth) {
  const Palette palette = gamePalette();
  struct Case {
    std::uint32_t width, height;
    const char* message;
  };
  for (const Case& c : {Case{2, 4, "the picture is 2 x 4 pixels, but 4 x 2 was recorded"},
                        Case{4, 3, "the picture is 4 x 3 pixels, but 4 x 2 was recorded"}}) {
    // A 2 x 4 picture has the recorded 8 pixels, yet it is refused: width and height are compared,
    // not the pixel count.
    const Bytes indices(c.width * c.height, 10);
    const Saved picture = saved(c.width, c.height, indices, entries(palette), true);
    const RawFromPicture result = rawFromPicture(picture.data(), palette, kSize, kOldRaw);
    EXPECT_FALSE(result.raw);
    EXPECT_EQ(result.refusal, c.message);
  }
  const Saved picture = saved(4, 2, kOldRaw, entries(palette), false);
  // The picture matches the record, but a 7-byte old RAW does not match the record's length.
  const RawFromPicture shortRaw = rawFromPicture(picture.data(), palette, kSize, Bytes(7, 1));
  EXPECT_EQ(shortRaw.refusal, "the RAW file has 7 bytes, but its picture holds 8");
  Saved cut = picture;
  // This leaves one byte short of the 32 RGBA bytes that 8 pixels need.
  cut.rgba.pop_back();
  EXPECT_EQ(rawFromPicture(cut.data(), palette, kSize, kOldRaw).refusal, "the picture's pixels are incomplete");
}

// Padding pixels say nothing, whatever colour an editor gave them.
TEST(RawFromPicture, DropsThePadding) {
  const Palette palette = gamePalette();
  // The 5-byte old RAW passes the length check, so this record holds 5 bytes for its 8 pixels,
  // leaving 3 padding pixels.
  const PictureSize padded{4, 2, 3, SizeSource::guess};
  const Bytes oldRaw = {10, 11, 12, 13, 14};
  for (bool indexed : {true, false}) {
    // Pixel 2 is red over old 12; colour mapping turns it into 3, and the indexed path takes 3 as
    // given. Pixel 6 lies in the padding, so its unknown colour is read by neither path.
    Saved picture = saved(4, 2, {10, 11, 3, 13, 14, 0, 0, 0}, entries(palette), indexed);
    setPixel(picture, 6, {1, 2, 250});
    const RawFromPicture result = rawFromPicture(picture.data(), palette, padded, oldRaw);
    ASSERT_TRUE(result.raw) << result.refusal;
    EXPECT_EQ(*result.raw, (Bytes{10, 11, 3, 13, 14}));
  }
}

}  // namespace
}  // namespace uakm::pictures
