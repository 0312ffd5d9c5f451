/*
 * Turns a RAW file's bytes into an indexed PNG in memory, together with the manifest record that
 * describes it. makePicture settles the layout first: size, and whether the RAW carries its own
 * palette. Own-palette files go through drawOwnPalettePicture, which strips the palette off and
 * feeds the pixels to drawPicture. drawPicture is the one place that encodes and hashes the PNG.
 * It reports failures in `error` instead of throwing, and it fills the record even when no PNG is
 * made.
 */
#include "uakm/files/picture_output.h"

#include <stdexcept>

#include "platform/png_image.h"
#include "platform/sha256.h"
#include "uakm/pictures/picture_indices.h"
#include "uakm/pictures/picture_size.h"

namespace uakm {

// If either constant changes without the other, this stops the build, so the side check in
// drawPicture cannot refuse a guessed size.
static_assert(pictures::kTallestGuess == platform::kMaxPngSide, "a guessed picture must fit a PNG");

MadePicture makePicture(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader,
                        const PictureSettings& settings, const std::string& file) {
  const pictures::PictureLayout layout = pictures::findPictureLayout(raw, dbeHeader, settings.width);
  // A palette found in the RAW file overrides the settings' palette and source, but the size still
  // comes from the layout, so a given width still applies.
  if (layout.ownPalette != pictures::PalettePlace::none) {
    return drawOwnPalettePicture(raw, layout.size, layout.ownPalette, file);
  }
  return drawPicture(raw, layout.size, settings.palette, settings.paletteSource, file);
}

MadePicture drawOwnPalettePicture(std::span<const std::uint8_t> raw, const pictures::PictureSize& size,
                                  pictures::PalettePlace place, const std::string& file) {
  const pictures::RawParts parts = pictures::splitRaw(raw, place);
  MadePicture made = drawPicture(parts.pixels, size, pictures::ownPaletteColours(parts.palette),
                                 {PaletteSource::Kind::own, {}, false}, file);
  // drawPicture knows nothing of the palette's place, so the record gets it here, after drawing.
  made.record.ownPalette = place;
  return made;
}

MadePicture drawPicture(std::span<const std::uint8_t> raw, const pictures::PictureSize& size,
                        const pictures::Palette& palette, const PaletteSource& source, const std::string& file) {
  MadePicture made;
  made.record.file = file;
  made.record.size = size;
  made.record.palette = palette;
  made.record.paletteSource = source;
  // Checked before encoding. For example, a width of 1 over 16385 bytes gives 1 x 16385 and is
  // refused here.
  if (size.width > platform::kMaxPngSide || size.height > platform::kMaxPngSide) {
    made.error = "a picture of " + sizeText(size) + " would have more than " +
                 std::to_string(platform::kMaxPngSide) + " pixels on a side";
    return made;
  }
  // An encoder failure becomes the error text with `png` left empty, so callers only ever test
  // `png`.
  try {
    made.png = platform::encodeIndexedPng(size.width, size.height, palette, pictures::pictureIndices(raw, size));
  } catch (const std::exception& failure) {
    made.error = failure.what();
    return made;
  }
  // The hash is of the encoded PNG bytes and is set only when encoding succeeded.
  made.record.sha256 = platform::sha256Hex(*made.png);
  return made;
}

}  // namespace uakm
