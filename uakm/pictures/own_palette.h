// A RAW file that carries its own palette: a picture's bytes and, at their
// end or their start, the 768 bytes of a 6-bit VGA palette (a 320 x 200
// screen of 64 768 bytes, for one). Its picture is the pixels alone, drawn
// in that palette, and the picture's palette is always the file's: an
// edit of it in an image editor goes back into those 768 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "uakm/pictures/palette.h"
#include "uakm/pictures/picture_size.h"
#include "uakm/pictures/raw_from_picture.h"

namespace uakm::pictures {

enum class PalettePlace { none, end, start };

inline constexpr std::size_t kOwnPaletteSize = kPaletteColours * 3;

// "end", "start": the words the manifest uses; none has no word.
std::string_view palettePlaceName(PalettePlace place);
std::optional<PalettePlace> palettePlaceFromName(std::string_view name);

// Where `raw` holds a palette of its own: its size is 768 more than bytes
// that fill a picture (fillsAPicture, the DBE header's hint or a guessable
// width), and the 768 bytes at its end, or else those at its start, are a
// 6-bit VGA palette as recognisePalette tells one, whose first colour is
// black. When both ends look like one, the end wins: games put a screen's
// palette after its pixels. None when the DBE header's hint is the size of
// the whole file.
PalettePlace findOwnPalette(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader = {});

struct RawParts {
  std::span<const std::uint8_t> pixels;
  std::span<const std::uint8_t> palette;  // 768 bytes; empty for none, or a RAW too short for one
};

RawParts splitRaw(std::span<const std::uint8_t> raw, PalettePlace place);

// The size and the place of a RAW file's picture: the place found (none when
// `withOwnPalette` is false) and the size of its pixels, by findPictureSize.
struct PictureLayout {
  PictureSize size;
  PalettePlace ownPalette = PalettePlace::none;
};

PictureLayout findPictureLayout(std::span<const std::uint8_t> raw, std::span<const std::uint8_t> dbeHeader = {},
                                std::optional<std::uint32_t> givenWidth = std::nullopt);

// The colours a palette's 768 bytes show: each value widened by widenVga.
Palette ownPaletteColours(std::span<const std::uint8_t> bytes);

struct PaletteBytes {
  std::vector<std::uint8_t> bytes;  // 768
  std::uint64_t rounded = 0;        // 8-bit values no VGA value widens to, made the nearest one
  std::size_t firstRounded = 0;     // the entry of the first of them
};

// The 768 bytes that give a picture's palette `colours`, from the `old`
// ones: a value that is still the widening of its old byte keeps that byte
// (a palette whose full brightness is 64 keeps it); any other becomes the
// nearest VGA value. Entries past the last of `colours` keep their bytes,
// as editors may drop a palette's unused end.
PaletteBytes paletteBytesFor(std::span<const std::uint8_t> old, std::span<const Rgb> colours);

// rawFromPicture for a RAW file with a palette of its own at `place`
// (`size` is its pixels' picture). An indexed picture gives its indices as
// they are, whatever its palette, and its palette goes into the 768 bytes
// by paletteBytesFor: reordered or cut short by an editor, it still shows
// the same picture. A picture of colours alone leaves the palette as it is
// and is mapped by colour to it, as rawFromPicture maps one.
RawFromPicture rawFromOwnPalettePicture(const PictureData& picture, const PictureSize& size,
                                        std::span<const std::uint8_t> oldRaw, PalettePlace place, bool nearest = false);

}  // namespace uakm::pictures
