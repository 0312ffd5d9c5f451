/*
 * Checks makePicture through four cases, decoding each PNG it makes: a size taken from the DBE
 * header's hint, a palette carried at the RAW file's end, a given width that overrides the hint
 * and pads the last row, and a picture too tall to be a PNG.
 */
#include "uakm/files/picture_output.h"

#include <gtest/gtest.h>

#include "platform/png_image.h"
#include "platform/sha256.h"

namespace uakm {
namespace {

// "DB", then the hint 40 x 25 at offsets 2 and 4.
const Bytes kHintedHeader{'D', 'B', 40, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes rampRows(std::size_t size) {
  Bytes raw(size);
  // Over 1000 bytes the values run from 0 to 39 + 24 = 63, so no value wraps and each row is
  // offset by one from the last.
  for (std::size_t i = 0; i < size; ++i) raw[i] = static_cast<std::uint8_t>(i % 40 + i / 40);
  return raw;
}

TEST(PictureOutput, ShowsTheRawBytesAsAnIndexedPngOfTheRecordedSize) {
  const Bytes raw = rampRows(1000);
  PictureSettings settings;
  // Changing one entry makes the palette differ from the default grey ramp, so the PNG must be
  // using the settings' palette.
  settings.palette[7] = {1, 2, 3};
  const MadePicture made = makePicture(raw, kHintedHeader, settings, "pic.dbe.png");
  ASSERT_TRUE(made.png) << made.error;
  EXPECT_EQ(made.record.file, "pic.dbe.png");
  EXPECT_EQ(made.record.sha256, platform::sha256Hex(*made.png));
  // 40 x 25 is exactly 1000 bytes, so the third field, the padding, is 0.
  EXPECT_EQ(made.record.size, (pictures::PictureSize{40, 25, 0, pictures::SizeSource::header}));
  EXPECT_EQ(made.record.palette, settings.palette);
  const platform::PngResult decoded = platform::decodePng(*made.png);
  ASSERT_TRUE(decoded.picture) << decoded.error;
  EXPECT_EQ(decoded.picture->width, 40u);
  EXPECT_EQ(decoded.picture->height, 25u);
  EXPECT_EQ(decoded.picture->indices, raw);
  EXPECT_EQ(decoded.picture->palette, std::vector<platform::Rgb>(settings.palette.begin(), settings.palette.end()));
}

// A grey ramp of 6-bit values, black first, each entry four times.
Bytes vgaGreys() {
  Bytes palette;
  // i / 4 for i up to 255 gives 0 to 63, the 6-bit range.
  for (std::size_t i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<std::uint8_t>(i / 4));
  return palette;
}

TEST(PictureOutput, ARawWithAPaletteOfItsOwnIsDrawnInIt) {
  Bytes raw = rampRows(1000);
  const Bytes palette = vgaGreys();
  // The 768 palette bytes follow the 1000 pixel bytes, which is the layout the code should detect
  // as PalettePlace::end.
  raw.insert(raw.end(), palette.begin(), palette.end());
  PictureSettings settings;  // its grey ramp is not the file's
  const MadePicture made = makePicture(raw, kHintedHeader, settings, "pic.dbe.png");
  ASSERT_TRUE(made.png) << made.error;
  EXPECT_EQ(made.record.ownPalette, pictures::PalettePlace::end);
  EXPECT_EQ(made.record.paletteSource, (PaletteSource{PaletteSource::Kind::own, {}, false}));
  EXPECT_EQ(made.record.size, (pictures::PictureSize{40, 25, 0, pictures::SizeSource::header}));
  const platform::PngResult decoded = platform::decodePng(*made.png);
  ASSERT_TRUE(decoded.picture) << decoded.error;
  // Only the first 1000 bytes become pixels; the palette bytes are left out.
  EXPECT_EQ(decoded.picture->indices, rampRows(1000));
  ASSERT_EQ(decoded.picture->palette.size(), 256u);
  // 63, the 6-bit maximum, widens to 255.
  EXPECT_EQ(decoded.picture->palette[255], (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(decoded.picture->palette[4], (platform::Rgb{4, 4, 4}));  // 1 of 63, widened
  EXPECT_EQ(made.record.palette[4], decoded.picture->palette[4]);
}

TEST(PictureOutput, AGivenWidthWinsAndPadsTheLastRow) {
  const Bytes raw = rampRows(1000);
  // Width 300 overrides the hint of 40. 1000 bytes need 4 rows, which is 1200 pixels, so 200 of
  // them are padding.
  const MadePicture made = makePicture(raw, kHintedHeader, {.width = 300}, "x.png");
  ASSERT_TRUE(made.png) << made.error;
  EXPECT_EQ(made.record.size, (pictures::PictureSize{300, 4, 200, pictures::SizeSource::given}));
  const platform::PngResult decoded = platform::decodePng(*made.png);
  ASSERT_TRUE(decoded.picture) << decoded.error;
  Bytes padded = raw;
  // The padding pixels are index 0.
  padded.resize(1200, 0);
  EXPECT_EQ(decoded.picture->indices, padded);
}

TEST(PictureOutput, APictureTallerThanAPngMayBeIsNoneAndSaysWhy) {
  // The empty header gives no hint, so width 1 makes the height one more than the limit.
  const MadePicture made = makePicture(Bytes(platform::kMaxPngSide + 1, 9), {}, {.width = 1}, "x.png");
  EXPECT_FALSE(made.png);
  EXPECT_EQ(made.error, "a picture of 1 x 16385 (given) would have more than 16384 pixels on a side");
}

}  // namespace
}  // namespace uakm
