/*
 * Finds, splits off and rebuilds the 768-byte VGA palette that some RAW files carry at one end of
 * their pixels. findOwnPalette decides the place, splitRaw cuts the file at that place, and
 * findPictureLayout sizes only the pixel part. Going back, rawFromOwnPalettePicture splits the old
 * file, turns the picture into pixel bytes through rawFromPicture, and joins them in the same
 * order with the palette bytes, either the old ones or new ones from paletteBytesFor.
 */
#include "uakm/pictures/own_palette.h"

#include <algorithm>
#include <array>

#include "uakm/pictures/palette_recognition.h"

namespace uakm::pictures {

namespace {

// The order follows the enum less one: end (1) is at 0 and start (2) is at 1.
constexpr std::array<std::string_view, 2> kPlaceNames = {"end", "start"};

// Black first, as a palette inside a bigger file must be (see palettesWithin):
// the dark and smooth end of a picture may pass for a palette otherwise.
bool isVgaPalette(std::span<const std::uint8_t> bytes) {
  // Callers pass a 768-byte span, so the first three bytes always exist.
  if (bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 0) return false;
  const auto recognised = recognisePalette(bytes);
  return recognised && recognised->form == PaletteForm::vgaRgb;
}

std::vector<std::uint8_t> joined(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette,
                                 PalettePlace place) {
  std::vector<std::uint8_t> raw;
  raw.reserve(pixels.size() + palette.size());
  // At the start the palette comes first; otherwise the pixels do.
  const auto first = place == PalettePlace::start ? palette : pixels;
  const auto second = place == PalettePlace::start ? pixels : palette;
  raw.insert(raw.end(), first.begin(), first.end());
  raw.insert(raw.end(), second.begin(), second.end());
  return raw;
}

}  // namespace

std::string_view palettePlaceName(PalettePlace place) {
  // none has no entry in the table, so it gives an empty view rather than an index of -1.
  return place == PalettePlace::none ? std::string_view{} : kPlaceNames[static_cast<std::size_t>(place) - 1];
}

std::optional<PalettePlace> palettePlaceFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPlaceNames.size(); ++i) {
    // Adding one turns the table position back into the enum value. A name not in the table gives
    // none.
    if (kPlaceNames[i] == name) return static_cast<PalettePlace>(i + 1);
  }
  return std::nullopt;
}

PalettePlace findOwnPalette(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader) {
  // The file must be longer than 768 bytes and the rest must fill a picture, so a file of exactly
  // 768 bytes has no palette of its own.
  if (raw.size() <= kOwnPaletteSize || !fillsAPicture(raw.size() - kOwnPaletteSize, dbeHeader)) {
    return PalettePlace::none;
  }
  // A header whose hint is the whole file's size says what its pixels are.
  if (sizeFromHeader(dbeHeader, raw.size())) return PalettePlace::none;
  // The end is checked first, so it wins when both ends pass as palettes.
  if (isVgaPalette(raw.last(kOwnPaletteSize))) return PalettePlace::end;
  if (isVgaPalette(raw.first(kOwnPaletteSize))) return PalettePlace::start;
  return PalettePlace::none;
}

RawParts splitRaw(std::span<const std::uint8_t> raw, PalettePlace place) {
  // With no place, or fewer than 768 bytes, the whole file is pixels and the palette is empty.
  // That empty palette is what rawFromOwnPalettePicture refuses.
  if (place == PalettePlace::none || raw.size() < kOwnPaletteSize) return {raw, {}};
  const std::size_t pixels = raw.size() - kOwnPaletteSize;
  if (place == PalettePlace::end) return {raw.first(pixels), raw.last(kOwnPaletteSize)};
  // With the palette at the start, the pixels are the remaining bytes after it.
  return {raw.last(pixels), raw.first(kOwnPaletteSize)};
}

PictureLayout findPictureLayout(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader,
                                std::optional<std::uint32_t> givenWidth) {
  const PalettePlace place = findOwnPalette(raw, dbeHeader);
  // Only the pixel part is sized, so a DBE hint of the pixels alone fits. For example, 300 x 7 =
  // 2100 pixels plus 768 palette bytes gives 2868.
  return {findPictureSize(splitRaw(raw, place).pixels, dbeHeader, givenWidth), place};
}

Palette ownPaletteColours(std::span<const std::uint8_t> bytes) {
  // 64 if any byte is 64, else 63, for the whole palette.
  const std::uint8_t brightest = vgaBrightest(bytes);
  Palette colours{};
  // The bound stops at a short input, and entries it does not reach stay black from the zeroed
  // array.
  for (std::size_t i = 0; i < kPaletteColours && 3 * i + 2 < bytes.size(); ++i) {
    const std::uint8_t* entry = &bytes[3 * i];
    colours[i] = {widenVga(entry[0], brightest), widenVga(entry[1], brightest), widenVga(entry[2], brightest)};
  }
  return colours;
}

PaletteBytes paletteBytesFor(std::span<const std::uint8_t> old, std::span<const Rgb> colours) {
  const std::uint8_t brightest = vgaBrightest(old);
  // Starting from a copy of the old bytes is what keeps entries past the end of colours unchanged,
  // with no rounding counted.
  PaletteBytes made{{old.begin(), old.end()}, 0, 0};
  for (std::size_t i = 0; i < colours.size() && 3 * i + 2 < made.bytes.size(); ++i) {
    const std::uint8_t values[] = {colours[i].r, colours[i].g, colours[i].b};
    for (std::size_t channel = 0; channel < 3; ++channel) {
      std::uint8_t& byte = made.bytes[3 * i + channel];
      // A byte that already widens to the wanted value is left alone. Otherwise the nearest 6-bit
      // value is taken, and the count of rounded values grows only if even that misses. For
      // example, green 129 with brightest 63 becomes 32, which widens to 130.
      if (widenVga(byte, brightest) == values[channel]) continue;
      byte = narrowToVga(values[channel], brightest);
      if (widenVga(byte, brightest) == values[channel]) continue;
      // The post-increment sees 0 only on the first rounded value, so firstRounded holds the entry
      // of the first one. rounded counts channel values, not entries.
      if (made.rounded++ == 0) made.firstRounded = i;
    }
  }
  return made;
}

RawFromPicture rawFromOwnPalettePicture(const PictureData& picture, const PictureSize& size,
                                        std::span<const std::uint8_t> oldRaw, PalettePlace place, bool nearest) {
  const RawParts old = splitRaw(oldRaw, place);
  // splitRaw gives an empty palette for a file shorter than 768 bytes or for the place none, and
  // that is refused here with the file's size in the message.
  if (old.palette.size() != kOwnPaletteSize) {
    return {std::nullopt, "the RAW file has " + std::to_string(oldRaw.size()) + " bytes, too few for a palette of its own",
            std::nullopt, false, 0};
  }
  // Indexed only when the picture has a palette and one index for each pixel of `size`. Otherwise
  // its colours are matched against the file's palette.
  const bool indexed = !picture.palette.empty() && picture.indices.size() == size.pixelCount();
  // Measured against its own palette, an indexed picture's indices are taken as they are.
  const Palette colours = indexed ? paddedPalette(picture.palette) : ownPaletteColours(old.palette);
  RawFromPicture made = rawFromPicture(picture, colours, size, old.pixels, nearest);
  // A refusal from rawFromPicture is passed on as it stands.
  if (!made.raw) return made;
  if (!indexed) {
    // An RGB picture cannot change the palette, so the old 768 bytes are joined back unchanged.
    made.raw = joined(*made.raw, old.palette, place);
    return made;
  }
  // The editor's colours are written into the old bytes, and the rounding counts are passed on so
  // the caller can report them.
  const PaletteBytes palette = paletteBytesFor(old.palette, picture.palette);
  made.raw = joined(*made.raw, palette.bytes, place);
  made.roundedPaletteValues = palette.rounded;
  made.firstRoundedEntry = palette.firstRounded;
  return made;
}

}  // namespace uakm::pictures
