// What pack reads from the user: arbitrary bytes as a palette file, the
// same bytes as a file or member among a game's that may be a palette, and,
// when the system's decoder takes them as a PNG, its palette and its pixels
// mapped back to RAW bytes, with the grey ramp and with its own palette.
// A picture is mapped or refused for its colours alone, each byte it gives
// shows the pixel's colour (or the nearest one, when asked), and mapping
// again over the bytes it gave changes nothing.
#include <algorithm>
#include <span>
#include <vector>

#include "fuzz_target.h"
#include "platform/png_image.h"
#include "uakm/pictures/palette_file.h"
#include "uakm/pictures/palette_recognition.h"
#include "uakm/pictures/raw_from_picture.h"

namespace {

using fuzz::require;
using namespace uakm::pictures;

// Larger pictures only cost time: the mapping is the same for them.
constexpr std::uint64_t kMostPixels = 1 << 20;

// A palette file is either read, with no error, or refused with a reason. A palette that is read
// has 1 to 256 colours and comes back unchanged through paletteToHex and paletteFromHex.
void requirePaletteReadOrRefused(std::span<const std::uint8_t> bytes) {
  const PaletteRead read = readPaletteFile(bytes);
  require(read.palette.has_value() == read.error.empty(), "a palette file is read, or refused with a reason");
  if (!read.palette) return;
  require(read.colours >= 1 && read.colours <= kPaletteColours, "a palette has 1 to 256 colours");
  require(paletteFromHex(paletteToHex(*read.palette)) == read.palette, "a palette travels through hex unchanged");
}

// The same bytes are also judged as a game file that may be a palette. A VGA find must be exactly
// 768 bytes, each at most 64, with at least kFewestFoundColours distinct colours. A JASC or GIMP
// find must hold the very colours that readPaletteFile gives.
void requirePaletteFoundOrNot(std::span<const std::uint8_t> bytes) {
  const auto found = recognisePalette(bytes);
  if (!found) return;
  require(mayBePalette(bytes), "only what may be a palette is found to be one");
  require(found->distinctColours >= 1 && found->distinctColours <= kPaletteColours, "a palette has 1 to 256 colours");
  if (found->form == PaletteForm::vgaRgb) {
    require(bytes.size() == 3 * kPaletteColours && std::ranges::all_of(bytes, [](std::uint8_t b) { return b <= 64; }),
            "a VGA palette is 768 bytes of at most 64");
    require(found->distinctColours >= kFewestFoundColours, "a flat block is no palette");
  } else {
    require(found->form == PaletteForm::jasc || found->form == PaletteForm::gimp, "a found palette has a form");
    require(readPaletteFile(bytes).palette == found->colours, "palette text is read as a palette file reads it");
  }
}

void requirePalettesWithinInPlace(std::span<const std::uint8_t> bytes) {
  // `end` is the first byte after the previous palette found, so a find that starts before it, or
  // whose 768 bytes run past the input, breaks the order or overlap rule.
  std::size_t end = 0;
  for (const PaletteAt& found : palettesWithin(bytes)) {
    require(found.offset >= end && found.offset + 3 * kPaletteColours <= bytes.size(),
            "palettes inside lie within the bytes, in order, none overlapping");
    const auto palette = bytes.subspan(found.offset, 3 * kPaletteColours);
    // Each 768-byte stretch found must be recognised as a palette on its own, and its first colour
    // must be black.
    require(recognisePalette(palette).has_value() && palette[0] == 0 && palette[1] == 0 && palette[2] == 0,
            "a palette inside is one by itself, black first");
    end = found.offset + 3 * kPaletteColours;
  }
}

// When the mapping took the PNG's indices, each byte must equal that pixel's index. Otherwise the
// palette entry a byte names must equal the pixel's red, green and blue, and alpha is not
// compared.
bool showsEveryPixel(const RawFromPicture& result, const PictureData& picture, const Palette& palette) {
  for (std::size_t pixel = 0; pixel < result.raw->size(); ++pixel) {
    const Rgb colour{picture.rgba[4 * pixel], picture.rgba[4 * pixel + 1], picture.rgba[4 * pixel + 2]};
    const std::uint8_t expected = result.tookIndices ? picture.indices[pixel] : (*result.raw)[pixel];
    if ((*result.raw)[pixel] != expected) return false;
    if (!result.tookIndices && palette[expected] != colour) return false;
  }
  return true;
}

// Maps onto zeroed bytes twice, once with exact colours and once with nearest colours. Nearest
// must always give rawSize bytes. An exact refusal must count more than zero unknown pixels, and
// nearest must replace just that many. An exact success must equal the nearest result.
void requireMapped(const PictureData& picture, const Palette& palette, const PictureSize& size) {
  const std::vector<std::uint8_t> blank(size.rawSize(), 0);
  const RawFromPicture exact = rawFromPicture(picture, palette, size, blank);
  const RawFromPicture nearest = rawFromPicture(picture, palette, size, blank, true);
  require(nearest.raw && nearest.raw->size() == size.rawSize(), "with nearest colours every picture of its size maps");
  if (!exact.raw) {
    require(exact.unknown && exact.unknown->pixels > 0, "only colours in no entry refuse a picture of its size");
    require(nearest.madeNearest == exact.unknown->pixels, "nearest colours are taken for just those pixels");
    return;
  }
  require(exact.raw->size() == size.rawSize() && nearest.raw == exact.raw, "a picture in the palette maps alike");
  require(showsEveryPixel(exact, picture, palette), "each byte shows its pixel's colour");
  // Passing exact's own output where `blank` went must give those same bytes again.
  const RawFromPicture again = rawFromPicture(picture, palette, size, *exact.raw);
  require(again.raw == exact.raw, "mapping again over its own bytes changes nothing");
}

void requirePictureMapped(const platform::DecodedPng& png) {
  // The product is taken in 64 bits, so width times height cannot wrap.
  const std::uint64_t pixels = std::uint64_t{png.width} * png.height;
  // Pictures with no pixels, or with more than 1,048,576 pixels, are skipped.
  if (pixels == 0 || pixels > kMostPixels) return;
  require(png.rgba.size() == pixels * 4, "a decoded picture has all its pixels");
  const PictureData picture{png.width, png.height, png.rgba, png.palette, png.indices};
  const PictureSize size = sizeForWidth(png.width, pixels);
  // The grey ramp is tried on every decoded picture, whether or not the PNG has a palette.
  requireMapped(picture, greyRamp(), size);
  const PaletteRead own = paletteFromPng(png.palette);
  // The PNG's own palette is taken only when it is non-empty and has at most 256 entries.
  require(own.palette.has_value() == (!png.palette.empty() && png.palette.size() <= kPaletteColours),
          "a PNG's palette is taken when it has one of at most 256 colours");
  if (!own.palette) return;
  requireMapped(picture, *own.palette, size);
  // Mapped onto zeroed bytes, a picture in its own palette must take its indices and give exactly
  // png.indices.
  const RawFromPicture indexed = rawFromPicture(picture, *own.palette, size, std::vector<std::uint8_t>(pixels, 0));
  require(indexed.tookIndices && indexed.raw && std::ranges::equal(*indexed.raw, png.indices),
          "a picture in its own palette gives its indices");
}

}  // namespace

// The three palette checks run on the raw bytes first. The PNG checks run only when the system's
// decoder returns a picture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  requirePaletteReadOrRefused(bytes);
  requirePaletteFoundOrNot(bytes);
  requirePalettesWithinInPlace(bytes);
  const platform::PngResult decoded = platform::decodePng(bytes);
  if (decoded.picture) requirePictureMapped(*decoded.picture);
  return 0;
}
